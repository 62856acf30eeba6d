// Processors, memory sizes and Windows versions of players' PCs, weighted as surveys of them
// show: mostly Windows 10 and 11 of 64 bits, 8 and 16 GB, four to eight cores.
#include "pc_parts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "draws.h"

namespace {

// One row of the processor table. The first four fields become the Processor section in
// DrawSystemParts; Weight steers the draw and is not written to the profile.
struct Processor {
    const char* Name;
    unsigned MHz, Logical, Cores, Weight;
};

// The weights add up to 103, so they are relative shares and not percentages: a weight of 10 is 10
// in 103, about 9.7%. A new row makes every other row a little rarer.
const Processor kProcessors[] = {
    {"Intel(R) Core(TM)2 Duo CPU     E8400  @ 3.00GHz", 2999, 2, 2, 2},
    {"AMD Phenom(tm) II X4 965 Processor", 3400, 4, 4, 1},
    {"Intel(R) Core(TM) i3-2100 CPU @ 3.10GHz", 3093, 4, 2, 3},
    {"Intel(R) Core(TM) i5-3470 CPU @ 3.20GHz", 3193, 4, 4, 5},
    {"Intel(R) Core(TM) i7-4790K CPU @ 4.00GHz", 3998, 8, 4, 6},
    {"AMD FX(tm)-8350 Eight-Core Processor", 4000, 8, 4, 3},
    {"Intel(R) Pentium(R) CPU G4560 @ 3.50GHz", 3504, 4, 2, 3},
    {"Intel(R) Core(TM) i5-6600K CPU @ 3.50GHz", 3504, 4, 4, 5},
    {"Intel(R) Core(TM) i7-7700HQ CPU @ 2.80GHz", 2808, 8, 4, 5},
    {"Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz", 2808, 6, 6, 8},
    {"Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz", 3600, 8, 8, 6},
    {"AMD Ryzen 5 3600 6-Core Processor", 3593, 12, 6, 10},
    {"Intel(R) Core(TM) i5-10400F CPU @ 2.90GHz", 2904, 12, 6, 9},
    {"AMD Ryzen 5 5600X 6-Core Processor", 3700, 12, 6, 10},
    {"AMD Ryzen 7 5800X3D 8-Core Processor", 3400, 16, 8, 7},
    {"12th Gen Intel(R) Core(TM) i5-12400F", 2496, 12, 6, 9},
    {"13th Gen Intel(R) Core(TM) i7-13700K", 3418, 24, 16, 6},
    {"AMD Ryzen 7 7800X3D 8-Core Processor", 4200, 16, 8, 5},
};

struct MemorySize {
    unsigned GB, Weight;
};

// These weights do add up to 100, so 16 GB is 42 in 100. DrawSystemParts widens GB to 64 bits
// before it shifts by 30, because 4 << 30 no longer fits 32 bits.
const MemorySize kMemorySizes[] = {{2, 1}, {4, 4}, {6, 2}, {8, 20}, {12, 4}, {16, 42}, {32, 23}, {64, 4}};

// One Windows row, with the values its probes report. SixtyFourBits also limits the memory in
// DrawSystemParts.
struct Windows {
    const char* CurrentVersion;
    unsigned Major, Minor;  // CurrentMajorVersionNumber and CurrentMinorVersionNumber; 0: not there
    unsigned VersionExMajor;
    bool SixtyFourBits;
    unsigned Weight;
};

// Windows 11 reads as 10 to every probe the library makes.
const Windows kWindows[] = {
    {"6.3", 10, 0, 6, true, 85}, {"6.3", 10, 0, 6, false, 2}, {"6.1", 0, 0, 6, true, 7},
    {"6.1", 0, 0, 6, false, 1},  {"6.3", 0, 0, 6, true, 3},   {"5.1", 0, 0, 5, false, 1},
};

// Count comes from the array itself, so the weights cannot fall out of step with the rows. A table
// needs a Weight member to be drawn from. The reference returned points into the table, not to a
// copy.
template <typename Row, size_t Count>
const Row& DrawRow(std::mt19937& random, const Row (&rows)[Count]) {
    unsigned weights[Count];
    for (size_t i = 0; i < Count; ++i) weights[i] = rows[i].Weight;
    return rows[DrawWeighted(random, weights, Count)];
}

// A 32-bit Windows sees some 3.2 GB of any larger memory.
const uint64_t kThirtyTwoBitsSees = 3486654464ull;

// Finds the field and marks it and its section as given, so that callers have only the value left
// to write. The index returned counts through the fields of the whole profile, not within the
// section, as Fields and FieldGiven are indexed by it alone.
size_t Field(ProfileValues* values, const char* section, const char* key) {
    int s = FindProfileSection(section, std::strlen(section));
    // A missing section skips the field lookup, since -1 cast to size_t would be a huge section
    // number. Both failures then end in the same message.
    int f = s < 0 ? -1 : FindProfileField((size_t)s, key, std::strlen(key));
    if (f < 0) {
        std::fprintf(stderr, "fleet-population: no field %s.%s\n", section, key);
        std::abort();
    }
    values->SectionGiven[s] = true;
    values->FieldGiven[f] = true;
    return (size_t)f;
}

}  // namespace

void GiveNumber(ProfileValues* values, const char* section, const char* key, uint64_t number) {
    values->Fields[Field(values, section, key)].Number = number;
}

// The texts this file passes are string literals in its tables, so they last as long as the
// program.
void GiveText(ProfileValues* values, const char* section, const char* key, const char* text) {
    values->Fields[Field(values, section, key)].Text = text;
}

// Marks the section as there without giving it a field, which GiveNumber and GiveText cannot do.
void OpenSection(ProfileValues* values, const char* section) {
    int s = FindProfileSection(section, std::strlen(section));
    if (s < 0) {
        std::fprintf(stderr, "fleet-population: no section %s\n", section);
        std::abort();
    }
    values->SectionGiven[s] = true;
}

// Each draw moves `random` on, so adding, dropping or reordering draws changes the population a
// seed gives. Windows must be drawn before the memory, whose limit depends on it.
void DrawSystemParts(std::mt19937& random, ProfileValues* values) {
    const Processor& processor = DrawRow(random, kProcessors);
    GiveText(values, "Processor", "NameString", processor.Name);
    GiveNumber(values, "Processor", "MHz", processor.MHz);
    GiveNumber(values, "Processor", "LogicalProcessors", processor.Logical);
    GiveNumber(values, "Processor", "Cores", processor.Cores);

    const Windows& windows = DrawRow(random, kWindows);
    GiveText(values, "Windows", "CurrentVersion", windows.CurrentVersion);
    // With Major 0 both fields stay not given, which differs from being given as 0.
    if (windows.Major != 0) {
        GiveNumber(values, "Windows", "CurrentMajorVersionNumber", windows.Major);
        GiveNumber(values, "Windows", "CurrentMinorVersionNumber", windows.Minor);
    }
    GiveNumber(values, "Windows", "VersionExMajor", windows.VersionExMajor);
    GiveNumber(values, "Windows", "Wow64", windows.SixtyFourBits ? 0 : 1);  // the words "1", "0"

    // Firmware keeps a little of the memory, so most PCs report a little less than the size sold.
    uint64_t bytes = (uint64_t)DrawRow(random, kMemorySizes).GB << 30;
    // Two PCs in three lose 0 to 199 MB: 8 GB less 100 MB is 8485076992 bytes. The smallest size,
    // 2 GB, keeps at least 1849 MB, so the subtraction cannot wrap.
    if (DrawBelow(random, 3) != 0) bytes -= (uint64_t)DrawBelow(random, 200) << 20;
    // The limit is about 3325 MB and comes after the firmware's share. Even 4 GB less 199 MB is
    // 3897 MB, so a 32-bit PC of 4 GB or more reports exactly the limit, and one of 2 GB is
    // untouched.
    if (!windows.SixtyFourBits && bytes > kThirtyTwoBitsSees) bytes = kThirtyTwoBitsSees;
    GiveNumber(values, "Memory", "TotalPhysBytes", bytes);
}
