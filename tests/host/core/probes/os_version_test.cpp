#include "probes/os_version.h"

#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

class OsVersionTest : public SimTest {};

std::vector<unsigned char> Bytes(const std::string& text) { return std::vector<unsigned char>(text.begin(), text.end()); }

struct VersionCase {
    const char* What;
    void (*Apply)(sim::Machine&);
    uint32_t ExpectedMajor;
    uint32_t ExpectedMinor;
};

void Numbers(sim::Machine& m, DWORD major, DWORD minor) {
    sim::SetRegistryDword(m, sim::kVersionKey, "CurrentMajorVersionNumber", major);
    sim::SetRegistryDword(m, sim::kVersionKey, "CurrentMinorVersionNumber", minor);
}

void Text(sim::Machine& m, const std::string& text, bool terminated = true) {
    sim::SetRegistryString(m, sim::kVersionKey, "CurrentVersion", text, terminated);
}

TEST_F(OsVersionTest, ReadsTheVersionNumbersOrFallsBackToTheVersionText) {
    const VersionCase cases[] = {
        {"Windows 10 numbers win over the text",
         [](sim::Machine& m) {
             Numbers(m, 10, 0);
             Text(m, "6.3");
         },
         10, 0},
        {"Windows 11 numbers", [](sim::Machine& m) { Numbers(m, 10, 0); }, 10, 0},
        {"Windows 8.1 text", [](sim::Machine& m) { Text(m, "6.3"); }, 6, 3},
        {"Windows 7 text", [](sim::Machine& m) { Text(m, "6.1"); }, 6, 1},
        {"Windows XP text", [](sim::Machine& m) { Text(m, "5.1"); }, 5, 1},
        {"major 0 sends the probe to the text",
         [](sim::Machine& m) {
             Numbers(m, 0, 5);
             Text(m, "6.2");
         },
         6, 2},
        {"major too long to read sends the probe to the text",
         [](sim::Machine& m) {
             sim::SetRegistryRaw(m, sim::kVersionKey, "CurrentMajorVersionNumber", REG_QWORD, {10, 0, 0, 0, 0, 0, 0, 0});
             Text(m, "6.4");
         },
         6, 4},
        {"major of another type is read as its bytes",
         [](sim::Machine& m) {
             sim::SetRegistryRaw(m, sim::kVersionKey, "CurrentMajorVersionNumber", REG_BINARY, {10, 0});
             Text(m, "6.1");
         },
         10, 0},
        {"a major without a minor",
         [](sim::Machine& m) {
             sim::SetRegistryDword(m, sim::kVersionKey, "CurrentMajorVersionNumber", 10);
             Text(m, "6.3");
         },
         10, 0},
        {"two-digit major in the text gives its first digit", [](sim::Machine& m) { Text(m, "10.0"); }, 1, 0},
        {"only the two positions count", [](sim::Machine& m) { Text(m, "6-39"); }, 6, 3},
        {"no digits", [](sim::Machine& m) { Text(m, "a.b"); }, 0, 0},
        {"empty text", [](sim::Machine& m) { Text(m, ""); }, 0, 0},
        {"empty text without terminator", [](sim::Machine& m) { Text(m, "", false); }, 0, 0},
        {"major alone", [](sim::Machine& m) { Text(m, "6"); }, 6, 0},
        {"major alone without terminator", [](sim::Machine& m) { Text(m, "6", false); }, 6, 0},
        {"major and dot", [](sim::Machine& m) { Text(m, "6."); }, 6, 0},
        {"major and dot without terminator", [](sim::Machine& m) { Text(m, "6.", false); }, 6, 0},
        {"6.3 without terminator", [](sim::Machine& m) { Text(m, "6.3", false); }, 6, 3},
        {"text of another type",
         [](sim::Machine& m) { sim::SetRegistryRaw(m, sim::kVersionKey, "CurrentVersion", REG_BINARY, Bytes("5.2")); },
         5, 2},
        {"key missing", [](sim::Machine& m) { m.Reg.Values.clear(); }, 0, 0},
        {"key without values",
         [](sim::Machine& m) {
             m.Reg.Values.clear();
             m.Reg.Keys.push_back(sim::kVersionKey);
         },
         0, 0},
    };
    for (const VersionCase& c : cases) {
        machine = sim::Machine();
        c.Apply(machine);
        Install();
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
    const Wow64Case cases[] = {
        {"64-bit edition", true, TRUE, TRUE, true, 1, ""},
        {"32-bit edition", true, TRUE, FALSE, false, 1, ""},
        {"not exported", false, TRUE, TRUE, false, 0, ""},
        {"call fails", true, FALSE, TRUE, false, 1, "Fail to fnIsWow64Process"},
    };
    for (const Wow64Case& c : cases) {
        machine = sim::Machine();
        machine.Kernel.IsWow64ProcessExported = c.Exported;
        machine.Kernel.IsWow64ProcessResult = c.CallResult;
        machine.Kernel.Wow64 = c.Wow64;
        Install();
        EXPECT_EQ(IsWow64(), c.Expected) << c.What;
        EXPECT_EQ(sim::Traced().IsWow64ProcessCalls, c.ExpectedCalls) << c.What;
        EXPECT_EQ(sim::Output(), c.ExpectedOutput) << c.What;
        ExpectNothingHeld();
    }
}

}  // namespace
