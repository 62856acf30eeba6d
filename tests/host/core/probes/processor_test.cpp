// The processor and memory probe: its lines, the memory rounding, the core count and each
// unreadable value.
#include "probes/processor.h"

#include <string.h>

#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

// Checks ProbeProcessor and CountCoreEntries against a simulated machine whose processor, registry
// and memory the tests describe. Data runs from DescribeProcessor into the fixture's machine,
// through Install to the probe, and comes back as ProcessorFacts and as printed lines, both of
// which are compared. Changes to a single setting have to come after DescribeProcessor and before
// Install. The tables cover the wording of the lines, the memory rounding, registry values of odd
// size or type, and the repeated calls needed to fetch the processor entries.
const DWORDLONG MB = 1024ull * 1024;
// Size in bytes of one entry, from which a row below builds a leftover that is one byte short of
// an entry.
const DWORD EntrySize = sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION);

// What a real platform reports: per core a core entry, caches and a package around them, and
// a core entry last, so a loop that stops one short undercounts.
std::vector<LOGICAL_PROCESSOR_RELATIONSHIP> CoreEntries(int cores) {
    // With 6 cores the list has 2 + 6 * 2 = 14 entries, of which 6 are core entries; with 0 cores
    // only the package and the NUMA node remain.
    std::vector<LOGICAL_PROCESSOR_RELATIONSHIP> entries = {RelationProcessorPackage, RelationNumaNode};
    for (int i = 0; i < cores; ++i) {
        entries.push_back(RelationCache);
        entries.push_back(RelationProcessorCore);
    }
    return entries;
}

class ProcessorProbeTest : public SimTest {
protected:
    // Fills only the machine description; nothing reaches the probe until the caller runs Install.
    // It leaves the failure switches alone, so a test can set those before or after this call.
    void DescribeProcessor(DWORD logical, int cores, const std::string& name, DWORD clockMHz, DWORDLONG memoryBytes) {
        machine.Kernel.NumberOfProcessors = logical;
        machine.Kernel.ProcessorInformation.Entries = CoreEntries(cores);
        machine.Kernel.TotalPhysBytes = memoryBytes;
        machine::SetRegistryDword(machine, machine::kProcessorKey, "~MHz", clockMHz);
        machine::SetRegistryString(machine, machine::kProcessorKey, "ProcessorNameString", name);
    }

    ProcessorFacts Probe() {
        // The zeroed start is part of what is tested: a registry value that cannot be read leaves
        // its field at 0 or as an empty name.
        ProcessorFacts facts = {};
        ProbeProcessor(&facts);
        return facts;
    }
};

struct OutputCase {
    const char* What;
    DWORD Logical;
    int Cores;
    // When false, the function that lists the cores is absent, and the probe has to do without a
    // core count.
    bool InformationExported;
    const char* Name;
    const char* Expected;
};

TEST_F(ProcessorProbeTest, PrintsTheProcessorLinesInOrder) {
    // The line with the logical count appears only when that count exceeds the cores, so 4 of 4
    // and 2 of 4 print none. Its wording follows the name: AMD must stand at the very start in
    // upper case, and an R as fifth character then selects the Ryzen text. "AMD FX" has an F there
    // and the bare "AMD" nothing, so both get the other AMD text.
    const OutputCase cases[] = {
        {"hyper-threading", 8, 4, true, "Intel(R) Core(TM) i7-4790 CPU @ 3.60GHz",
         "CPU名称: Intel(R) Core(TM) i7-4790 CPU @ 3.60GHz\nCPU物理核心数:4\nCPU逻辑核心数:8，支持超线程\n"
         "CPU核心频率: 3600 MHZ\n物理内存大小: 8064 M\n"},
        {"Ryzen", 12, 6, true, "AMD Ryzen 5 1600 Six-Core Processor",
         "CPU名称: AMD Ryzen 5 1600 Six-Core Processor\nCPU物理核心数:6\nCPU逻辑核心数:12，AMD RyZen架构\n"
         "CPU核心频率: 3600 MHZ\n物理内存大小: 8064 M\n"},
        {"Bulldozer", 8, 4, true, "AMD FX(tm)-8350 Eight-Core Processor",
         "CPU名称: AMD FX(tm)-8350 Eight-Core Processor\nCPU物理核心数:4\n"
         "CPU逻辑核心数:8，AMD推土机、打桩机、挖掘机架构\nCPU核心频率: 3600 MHZ\n物理内存大小: 8064 M\n"},
        {"AMD, fifth character not R", 4, 2, true, "AMD A10-7850K APU",
         "CPU名称: AMD A10-7850K APU\nCPU物理核心数:2\nCPU逻辑核心数:4，AMD推土机、打桩机、挖掘机架构\n"
         "CPU核心频率: 3600 MHZ\n物理内存大小: 8064 M\n"},
        {"name shorter than five characters", 4, 2, true, "AMD",
         "CPU名称: AMD\nCPU物理核心数:2\nCPU逻辑核心数:4，AMD推土机、打桩机、挖掘机架构\n"
         "CPU核心频率: 3600 MHZ\n物理内存大小: 8064 M\n"},
        {"leading space is not AMD", 12, 6, true, " AMD Ryzen 5 1600",
         "CPU名称:  AMD Ryzen 5 1600\nCPU物理核心数:6\nCPU逻辑核心数:12，支持超线程\n"
         "CPU核心频率: 3600 MHZ\n物理内存大小: 8064 M\n"},
        {"lower-case a is not AMD", 12, 6, true, "aMD Ryzen",
         "CPU名称: aMD Ryzen\nCPU物理核心数:6\nCPU逻辑核心数:12，支持超线程\n"
         "CPU核心频率: 3600 MHZ\n物理内存大小: 8064 M\n"},
        {"equal counts", 4, 4, true, "AMD Ryzen 3 1200",
         "CPU名称: AMD Ryzen 3 1200\nCPU物理核心数:4\nCPU核心频率: 3600 MHZ\n物理内存大小: 8064 M\n"},
        {"fewer logical processors than cores", 2, 4, true, "Intel(R) Pentium(R)",
         "CPU名称: Intel(R) Pentium(R)\nCPU物理核心数:4\nCPU核心频率: 3600 MHZ\n物理内存大小: 8064 M\n"},
        {"cores not found", 8, 4, false, "AMD Ryzen 7 1700",
         "CPU名称: AMD Ryzen 7 1700\nCPU物理核心数获得失败\nCPU逻辑核心数为:8CPU核心频率: 3600 MHZ\n"
         "物理内存大小: 8064 M\n"},
    };
    for (const OutputCase& c : cases) {
        machine = machine::Machine();
        // 8042 MB lies between 125 and 126 blocks of 64 MB and is therefore reported as 126 * 64 =
        // 8064.
        DescribeProcessor(c.Logical, c.Cores, c.Name, 3600, 8042 * MB);
        // Has to follow the reset of the machine, which would undo it, and precede Install.
        machine.Kernel.ProcessorInformation.Exported = c.InformationExported;
        Install();
        ProcessorFacts facts = Probe();
        EXPECT_EQ(sim::Output(), c.Expected) << c.What;
        EXPECT_EQ(facts.LogicalProcessors, c.Logical) << c.What;
        // Without a core count the logical count takes its place: the last row has 4 cores but
        // must report 8. The cast gives both branches the type int.
        EXPECT_EQ(facts.PhysicalCores, c.InformationExported ? c.Cores : (int)c.Logical) << c.What;
        EXPECT_EQ(facts.ClockMHz, 3600u) << c.What;
        EXPECT_EQ(facts.PhysicalMemoryMB, 8064) << c.What;
        EXPECT_STREQ(facts.ProcessorName, c.Name) << c.What;
        ExpectNothingHeld();
    }
}

TEST_F(ProcessorProbeTest, LogicalProcessorCountKeepsItsLow16Bits) {
    // 0x10008 is 65544; its low 16 bits are 8. With the core list absent, the physical count is
    // filled from the logical one and must show the same shortened value.
    DescribeProcessor(0x10008, 4, "Intel", 3000, 4096 * MB);
    machine.Kernel.ProcessorInformation.Exported = false;
    Install();
    ProcessorFacts facts = Probe();
    EXPECT_EQ(facts.LogicalProcessors, 8);
    EXPECT_EQ(facts.PhysicalCores, 8);
}

struct MemoryCase {
    DWORDLONG TotalBytes;
    uint16_t ExpectedMB;
};

TEST_F(ProcessorProbeTest, MemoryIsRoundedUpToTheNextWhole64MegabyteBlockAndSaturates) {
    // The size is cut to whole 64 MB blocks and one block is added, so an exact multiple moves up
    // as well: 8000 MB is 125 blocks and becomes 126 * 64 = 8064. The ceiling is 65472, or 1023
    // blocks, the largest multiple of 64 that fits in 16 bits; 65472 MB would otherwise become
    // 65536 and wrap to 0.
    const MemoryCase cases[] = {
        {0, 64},
        {1, 64},
        {64 * MB - 1, 64},
        {64 * MB, 128},
        {4096 * MB - 1, 4096},
        {4096 * MB, 4160},
        {8042 * MB, 8064},
        {8000 * MB, 8064},
        {8199 * MB, 8256},
        {16084 * MB, 16128},
        {65407 * MB, 65408},
        {65408 * MB - 1, 65408},
        {65408 * MB, 65472},
        {65471 * MB, 65472},
        {65472 * MB, 65472},
        {65536 * MB, 65472},  // 64 GB would wrap to 64 in 16 bits
        {131072 * MB, 65472},
        {~0ull, 65472},
    };
    for (const MemoryCase& c : cases) {
        machine = machine::Machine();
        DescribeProcessor(4, 4, "Intel", 3000, c.TotalBytes);
        Install();
        ProcessorFacts facts = Probe();
        EXPECT_EQ(facts.PhysicalMemoryMB, c.ExpectedMB) << c.TotalBytes << " bytes";
        // The label is part of the searched text, so an expected 64 cannot be found inside a
        // printed 8064.
        std::string line = "物理内存大小: " + std::to_string(c.ExpectedMB) + " M\n";
        EXPECT_NE(sim::Output().find(line), std::string::npos) << c.TotalBytes << " bytes";
    }
}

TEST_F(ProcessorProbeTest, FailingMemoryStatusGivesTheSmallestSize) {
    // The machine does have 8042 MB; the result 64 shows that a failed query counts as 0 bytes,
    // which the rounding lifts to one block.
    DescribeProcessor(4, 4, "Intel", 3000, 8042 * MB);
    machine.Kernel.MemoryStatusResult = FALSE;
    Install();
    EXPECT_EQ(Probe().PhysicalMemoryMB, 64);
}

struct RegistryCase {
    const char* What;
    void (*Apply)(machine::Machine&);
    uint32_t ExpectedClockMHz;
    // Holds a string of its own because several rows put their expected name together at run time.
    std::string ExpectedName;
};

// With terminated false the value is stored without a closing NUL, so the reader has to supply the
// end itself.
void SetName(machine::Machine& m, const std::string& text, bool terminated) {
    machine::SetRegistryString(m, machine::kProcessorKey, "ProcessorNameString", text, terminated);
}

// The longest name that the facts can hold, since index 49 is reserved for the NUL.
const std::string Name49 = "AMD Ryzen 7 2700X Eight-Core Processor 0123456789";  // 49 characters
// Has to stay below Name49, because objects of one source file are initialised in the order of
// their definitions. The Z would be visible in the result if a fiftieth character were kept.
const std::string Name50 = Name49 + "Z";

TEST_F(ProcessorProbeTest, UnreadableRegistryValuesKeepTheirZeroedStart) {
    // A clock value may have up to 4 bytes whatever its type, and missing high bytes count as 0.
    // The text "3600" takes 5 bytes with its NUL and is refused, leaving 0. A name that is too
    // long is treated differently: it is cut to 49 characters, not dropped.
    const RegistryCase cases[] = {
        {"key missing", [](machine::Machine& m) { m.Reg.Values.clear(); }, 0, ""},
        {"values missing",
         [](machine::Machine& m) {
             m.Reg.Values.clear();
             // With the key listed but no value in it, the row covers a key that is there and
             // empty, unlike the row before.
             m.Reg.Keys.push_back(machine::kProcessorKey);
         },
         0, ""},
        {"clock of 8 bytes",
         [](machine::Machine& m) {
             // The low bytes 0x10, 0x0E are 0x0E10, or 3600. A clock of 0 therefore proves that
             // the 8-byte value was refused and not shortened.
             machine::SetRegistryRaw(m, machine::kProcessorKey, "~MHz", REG_QWORD, {0x10, 0x0E, 0, 0, 0, 0, 0, 0});
         },
         0, "Intel"},
        {"clock as a text longer than 4 bytes",
         [](machine::Machine& m) { machine::SetRegistryString(m, machine::kProcessorKey, "~MHz", "3600"); }, 0, "Intel"},
        {"clock of another type, 4 bytes",
         [](machine::Machine& m) { machine::SetRegistryRaw(m, machine::kProcessorKey, "~MHz", REG_BINARY, {0x10, 0x0E, 0, 0}); },
         3600, "Intel"},
        {"clock of 2 bytes",
         [](machine::Machine& m) { machine::SetRegistryRaw(m, machine::kProcessorKey, "~MHz", REG_BINARY, {0x10, 0x0E}); },
         3600, "Intel"},
        {"name of another type",
         [](machine::Machine& m) { machine::SetRegistryRaw(m, machine::kProcessorKey, "ProcessorNameString", REG_BINARY, {'A', 'M', 'D'}); },
         3000, "AMD"},
        {"name unterminated", [](machine::Machine& m) { SetName(m, "Intel Atom", false); }, 3000, "Intel Atom"},
        {"name empty", [](machine::Machine& m) { SetName(m, "", true); }, 3000, ""},
        {"name of 49 characters", [](machine::Machine& m) { SetName(m, Name49, true); }, 3000, Name49},
        {"name of 49 characters unterminated", [](machine::Machine& m) { SetName(m, Name49, false); }, 3000, Name49},
        {"name of 50 characters", [](machine::Machine& m) { SetName(m, Name50, true); }, 3000, Name49},
        {"name of 50 characters unterminated", [](machine::Machine& m) { SetName(m, Name50, false); }, 3000, Name49},
        {"name of 80 characters", [](machine::Machine& m) { SetName(m, Name49 + std::string(31, 'x'), true); }, 3000,
         Name49},
        {"name longer than any buffer",
         [](machine::Machine& m) { SetName(m, Name49 + std::string(4000, 'x'), false); }, 3000, Name49},
    };
    for (const RegistryCase& c : cases) {
        machine = machine::Machine();
        // One byte less than 4096 MB is 63 full blocks and a part, so the size comes out as
        // exactly 4096 in each row.
        DescribeProcessor(4, 4, "Intel", 3000, 4096 * MB - 1);
        // Runs after DescribeProcessor, so it replaces the good values. What a row leaves alone
        // keeps the name "Intel" or the clock 3000.
        c.Apply(machine);
        Install();
        ProcessorFacts facts = Probe();
        EXPECT_EQ(facts.ClockMHz, c.ExpectedClockMHz) << c.What;
        EXPECT_EQ(std::string(facts.ProcessorName), c.ExpectedName) << c.What;
        // The NUL must be there even when the stored name was longer than the field or had no
        // terminator.
        EXPECT_EQ(facts.ProcessorName[49], 0) << c.What;
        // Four logical processors on four cores print no line with the logical count, which keeps
        // the expected text down to four lines.
        EXPECT_EQ(sim::Output(), "CPU名称: " + c.ExpectedName + "\nCPU物理核心数:4\nCPU核心频率: " +
                                     std::to_string(c.ExpectedClockMHz) + " MHZ\n物理内存大小: 4096 M\n")
            << c.What;
        ExpectNothingHeld();
    }
}

TEST_F(ProcessorProbeTest, ALongRyzenNameStillCountsAsRyzen) {
    // The 16 logical processors on 8 cores are needed to get the line with the Ryzen wording
    // printed at all. The fifth character survives the cut to 49, so the name still decides it.
    DescribeProcessor(16, 8, Name49 + " with a long tail", 3700, 16084 * MB);
    Install();
    ProcessorFacts facts = Probe();
    EXPECT_TRUE(IsRyzenProcessor(facts));
    EXPECT_NE(sim::Output().find("CPU逻辑核心数:16，AMD RyZen架构\n"), std::string::npos);
}

struct CountCase {
    const char* What;
    // A row gets only the processor information, so the rest of the machine stays at its defaults.
    void (*Apply)(machine::LogicalProcessorInformation&);
    uint16_t ExpectedCount;
    int ExpectedCalls;
};

TEST_F(ProcessorProbeTest, CountsCoreEntriesOfTheLogicalProcessorInformation) {
    // Two calls are the normal course: one learns the needed length, the next fetches the entries.
    // A length that grows costs one call more each time, so GrowTimes 3 takes 4 calls and 7 takes
    // 8. Eight calls are the limit, after which the count is 0; an error other than a buffer that
    // is too small ends the loop at the first call.
    const CountCase cases[] = {
        {"plain", [](machine::LogicalProcessorInformation&) {}, 6, 2},
        {"only a core entry", [](machine::LogicalProcessorInformation& i) { i.Entries = {RelationProcessorCore}; }, 1, 2},
        {"no core entries",
         [](machine::LogicalProcessorInformation& i) { i.Entries = {RelationProcessorPackage, RelationCache}; }, 0, 2},
        {"not exported", [](machine::LogicalProcessorInformation& i) { i.Exported = false; }, 0, 0},
        {"fails with another error", [](machine::LogicalProcessorInformation& i) { i.FailError = ERROR_ACCESS_DENIED; }, 0,
         1},
        {"length grows after the first answer", [](machine::LogicalProcessorInformation& i) { i.GrowTimes = 2; }, 6, 3},
        {"length grows up to the last call", [](machine::LogicalProcessorInformation& i) { i.GrowTimes = 7; }, 6, 8},
        {"length grows for longer", [](machine::LogicalProcessorInformation& i) { i.GrowTimes = 8; }, 0, 8},
        {"never enough", [](machine::LogicalProcessorInformation& i) { i.FailError = ERROR_INSUFFICIENT_BUFFER; }, 0, 8},
        {"trailing part of an entry", [](machine::LogicalProcessorInformation& i) { i.ExtraBytes = EntrySize - 1; }, 6, 2},
        {"trailing part after a grown length",
         [](machine::LogicalProcessorInformation& i) {
             // The leftover 4 bytes are no whole entry and must not be counted, even when the
             // length has changed between calls.
             i.ExtraBytes = 4;
             i.GrowTimes = 3;
         },
         6, 4},
    };
    for (const CountCase& c : cases) {
        machine = machine::Machine();
        machine.Kernel.ProcessorInformation.Entries = CoreEntries(6);
        c.Apply(machine.Kernel.ProcessorInformation);
        Install();
        EXPECT_EQ(CountCoreEntries().Count, c.ExpectedCount) << c.What;
        // Tells apart the rows that share the count 0: the export is missing at 0 calls, the error
        // is final at 1, the attempts are used up at 8.
        EXPECT_EQ(sim::Traced().LogicalProcessorInformationCalls, c.ExpectedCalls) << c.What;
        EXPECT_EQ(sim::Output(), "") << c.What;
        ExpectNothingHeld();
        // The probe prints the count it found, and no count line when it found none.
        Install();
        ProcessorFacts facts;
        memset(&facts, 0, sizeof facts);
        ProbeProcessor(&facts);
        const std::string countLine = "CPU物理核心数:" + std::to_string(c.ExpectedCount) + "\n";
        // For a count of 0 only the label with its colon is searched. The failure line starts with
        // the same words but has no colon after them, so it does not match.
        EXPECT_EQ(sim::Output().find(c.ExpectedCount ? countLine : "CPU物理核心数:") != std::string::npos,
                  c.ExpectedCount != 0)
            << c.What << "\n" << sim::Output();
    }
}

TEST_F(ProcessorProbeTest, WithoutCoresTheLogicalCountStandsInAndTheClockLineContinues) {
    // One error stops the count at once, the other only after the last attempt; the printed lines
    // and the facts must be the same for both.
    const DWORD errors[] = {ERROR_ACCESS_DENIED, ERROR_INSUFFICIENT_BUFFER};
    for (DWORD error : errors) {
        machine = machine::Machine();
        DescribeProcessor(12, 6, "AMD Ryzen 5 1600", 3200, 16084 * MB);
        machine.Kernel.ProcessorInformation.FailError = error;
        Install();
        ProcessorFacts facts = Probe();
        EXPECT_EQ(facts.PhysicalCores, 12) << error;
        // The line with the logical count ends without a line break in this case, so the clock
        // follows directly after the 12.
        EXPECT_EQ(sim::Output(),
                  "CPU名称: AMD Ryzen 5 1600\nCPU物理核心数获得失败\nCPU逻辑核心数为:12CPU核心频率: 3200 MHZ\n"
                  "物理内存大小: 16128 M\n")
            << error;
        ExpectNothingHeld();
    }
}

}  // namespace
