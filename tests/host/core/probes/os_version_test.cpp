// The Windows version read from the registry or its version text, and whether the system is 64-bit.
#include "probes/os_version.h"

#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

// Checks ProbeOsVersion and IsWow64 against a simulated machine instead of the real system. A
// table row starts from a default Machine, changes it, hands it over with Install and only then
// calls the function under test. The result, the printed text and ExpectNothingHeld are checked
// with non-fatal expectations, so a failing row does not hide the later ones. Numbers and Text
// write the two registry sources between which the version probe chooses.
class OsVersionTest : public SimTest {};

// Copies the characters alone, so "5.2" becomes three bytes with no NUL behind them.
std::vector<unsigned char> Bytes(const std::string& text) { return std::vector<unsigned char>(text.begin(), text.end()); }

struct VersionCase {
    const char* What;
    // A plain function pointer is enough because the lambdas capture nothing; a row can change
    // only the Machine it is given.
    void (*Apply)(machine::Machine&);
    uint32_t ExpectedMajor;
    uint32_t ExpectedMinor;
};

void Numbers(machine::Machine& m, DWORD major, DWORD minor) {
    machine::SetRegistryDword(m, machine::kVersionKey, "CurrentMajorVersionNumber", major);
    machine::SetRegistryDword(m, machine::kVersionKey, "CurrentMinorVersionNumber", minor);
}

void Text(machine::Machine& m, const std::string& text, bool terminated = true) {
    machine::SetRegistryString(m, machine::kVersionKey, "CurrentVersion", text, terminated);
}

TEST_F(OsVersionTest, ReadsTheVersionNumbersOrFallsBackToTheVersionText) {
    // The text is read by position: the first character is the major, the third the minor, and a
    // character that is no digit counts as 0. So "10.0" gives 1 and, from the dot, 0, while "6-39"
    // gives 6 and 3.
    const VersionCase cases[] = {
        {"Windows 10 numbers win over the text",
         [](machine::Machine& m) {
             // The two sources disagree, so 10.0 can only have come from the numbers.
             Numbers(m, 10, 0);
             Text(m, "6.3");
         },
         10, 0},
        {"Windows 11 numbers", [](machine::Machine& m) { Numbers(m, 10, 0); }, 10, 0},
        {"Windows 8.1 text", [](machine::Machine& m) { Text(m, "6.3"); }, 6, 3},
        {"Windows 7 text", [](machine::Machine& m) { Text(m, "6.1"); }, 6, 1},
        {"Windows XP text", [](machine::Machine& m) { Text(m, "5.1"); }, 5, 1},
        {"major 0 sends the probe to the text",
         [](machine::Machine& m) {
             // The minor 5 must be dropped together with the major 0; choosing the source field by
             // field would give 6.5.
             Numbers(m, 0, 5);
             Text(m, "6.2");
         },
         6, 2},
        {"major too long to read sends the probe to the text",
         [](machine::Machine& m) {
             // Eight bytes do not fit a DWORD. Cutting them to the low four would give 10, so 6.4
             // shows that the whole value is rejected.
             machine::SetRegistryRaw(m, machine::kVersionKey, "CurrentMajorVersionNumber", REG_QWORD, {10, 0, 0, 0, 0, 0, 0, 0});
             Text(m, "6.4");
         },
         6, 4},
        {"major of another type is read as its bytes",
         [](machine::Machine& m) {
             // Two bytes do fit, and the bytes not delivered must count as 0 for the major to come
             // out as 10.
             machine::SetRegistryRaw(m, machine::kVersionKey, "CurrentMajorVersionNumber", REG_BINARY, {10, 0});
             Text(m, "6.1");
         },
         10, 0},
        {"a major without a minor",
         [](machine::Machine& m) {
             // Once a major is found, a missing minor is 0; the 3 of the text must not be mixed
             // in.
             machine::SetRegistryDword(m, machine::kVersionKey, "CurrentMajorVersionNumber", 10);
             Text(m, "6.3");
         },
         10, 0},
        {"two-digit major in the text gives its first digit", [](machine::Machine& m) { Text(m, "10.0"); }, 1, 0},
        {"only the two positions count", [](machine::Machine& m) { Text(m, "6-39"); }, 6, 3},
        {"no digits", [](machine::Machine& m) { Text(m, "a.b"); }, 0, 0},
        {"empty text", [](machine::Machine& m) { Text(m, ""); }, 0, 0},
        {"empty text without terminator", [](machine::Machine& m) { Text(m, "", false); }, 0, 0},
        {"major alone", [](machine::Machine& m) { Text(m, "6"); }, 6, 0},
        {"major alone without terminator", [](machine::Machine& m) { Text(m, "6", false); }, 6, 0},
        {"major and dot", [](machine::Machine& m) { Text(m, "6."); }, 6, 0},
        {"major and dot without terminator", [](machine::Machine& m) { Text(m, "6.", false); }, 6, 0},
        {"6.3 without terminator", [](machine::Machine& m) { Text(m, "6.3", false); }, 6, 3},
        {"text of another type",
         [](machine::Machine& m) { machine::SetRegistryRaw(m, machine::kVersionKey, "CurrentVersion", REG_BINARY, Bytes("5.2")); },
         5, 2},
        {"key missing", [](machine::Machine& m) { m.Reg.Values.clear(); }, 0, 0},
        {"key without values",
         [](machine::Machine& m) {
             m.Reg.Values.clear();
             m.Reg.Keys.push_back(machine::kVersionKey);
         },
         0, 0},
    };
    for (const VersionCase& c : cases) {
        // A name before :: is looked up among namespaces and types only, so the fixture's member
        // machine does not hide the namespace on the right side.
        machine = machine::Machine();
        c.Apply(machine);
        Install();
        // No row expects 99, so a field that the probe leaves unwritten fails its row.
        OsVersion version = {99, 99};
        ProbeOsVersion(&version);
        EXPECT_EQ(version.Major, c.ExpectedMajor) << c.What;
        EXPECT_EQ(version.Minor, c.ExpectedMinor) << c.What;
        EXPECT_EQ(sim::Output(), "") << c.What;
        ExpectNothingHeld();
    }
}

struct Wow64Case {
    const char* What;
    bool Exported;
    BOOL CallResult;
    BOOL Wow64;
    bool Expected;
    int ExpectedCalls;
    const char* ExpectedOutput;
};

TEST_F(OsVersionTest, Wow64TellsA64BitEdition) {
    // The last two rows set Wow64 to TRUE and still expect false: the flag counts only when the
    // function exists and its call succeeds.
    const Wow64Case cases[] = {
        {"64-bit edition", true, TRUE, TRUE, true, 1, ""},
        {"32-bit edition", true, TRUE, FALSE, false, 1, ""},
        {"not exported", false, TRUE, TRUE, false, 0, ""},
        {"call fails", true, FALSE, TRUE, false, 1, "Fail to fnIsWow64Process"},
    };
    for (const Wow64Case& c : cases) {
        machine = machine::Machine();
        machine.Kernel.IsWow64ProcessExported = c.Exported;
        machine.Kernel.IsWow64ProcessResult = c.CallResult;
        machine.Kernel.Wow64 = c.Wow64;
        Install();
        EXPECT_EQ(IsWow64(), c.Expected) << c.What;
        // Both a missing export and a failed call return false; the call count, 0 against 1, tells
        // them apart.
        EXPECT_EQ(sim::Traced().IsWow64ProcessCalls, c.ExpectedCalls) << c.What;
        EXPECT_EQ(sim::Output(), c.ExpectedOutput) << c.What;
        ExpectNothingHeld();
    }
}

}  // namespace
