// The DX11 system score: processors of each maker, the memory cap, the Windows version and bitness,
// and the commentary of one call.
#include <unistd.h>

#include <string>
#include <vector>

#include "probes/processor.h"
#include "scoring/scores.h"
#include "sim_fixture.h"
#include "system_pc.h"

namespace {

using system_pc::Pc;

const char* const Intel = "Intel(R) Core(TM) i7-4790 CPU @ 3.60GHz";
// The name starts with AMD and its fifth character is R; the scorer adds 2 for that. The Bulldozer
// name has F in that place and gets nothing extra.
const char* const Ryzen = "AMD Ryzen 7 1700X Eight-Core Processor";
const char* const Bulldozer = "AMD FX(tm)-8350 Eight-Core Processor";
// Fifth character R, but not an AMD name.
const char* const NotAmdWithR = "CPU R-class 3000";

const char* const CapRead = ".\\Tolkgameset.ini|BV|8gmax";
const char* const FourGigabyteMessage = "未检测到4G内存，如果已经配备4G内存，请启用PAE以及AWE大内存模式\n";

// No Tolkgameset.ini at all.
const char* const NoFile = nullptr;

// Score runs one simulated PC, and the two checks below it look at the trace and output of that
// run, so they belong after Score and before the next one.
class Dx11SystemTest : public SimTest {
protected:
    // capFile: the text of .\Tolkgameset.ini, or NoFile.
    uint16_t Score(const Pc& pc, const char* capFile = NoFile) {
        machine = machine::Machine();
        system_pc::Describe(machine, pc);
        Install();
        // The case before may have left its file in the working directory, and a NoFile case would
        // then read that value. If there is no file, unlink just fails, and its result is ignored.
        unlink("Tolkgameset.ini");
        if (capFile != NoFile) WriteFile("Tolkgameset.ini", capFile);
        uint16_t score = ScoreDx11System();
        ExpectNothingHeld();
        return score;
    }

    // True if the trace holds exactly the expected read. A second read fails the test here, since
    // a plain false would pass unnoticed in a case that expects no read.
    bool CapWasRead() {
        const std::vector<std::string>& reads = sim::Traced().ProfileReads;
        EXPECT_LE(reads.size(), 1u);
        return reads == std::vector<std::string>{CapRead};
    }

    bool PrintedFourGigabyteMessage() { return sim::Output().find(FourGigabyteMessage) != std::string::npos; }
};

// Pc is filled by position: processor name, physical cores, logical processors, clock in MHz,
// memory in MB, Windows major and minor version, and whether Windows is 64-bit.
struct WorkedCase {
    const char* What;
    Pc Machine;
    const char* CapFile;
    bool CapRead;
    uint16_t Expected;
};

// The first PC gets 4 for four cores above 2600 MHz and 1 each for HT, for passing 3350 MHz and
// for Windows 10. That makes 7, which the 8 GB band cuts to 5, or to 6 with the operator's value.
// The Ryzen gets 3 for its cores, 2 for two clock steps, 2 as bonus and 1 for Windows 10, so 8.
TEST_F(Dx11SystemTest, WorkedResults) {
    const WorkedCase cases[] = {
        {"8 GB band, no value", {Intel, 4, 8, 3600, 8128, 10, 0, true}, NoFile, true, 5},
        {"8 GB band, value 6", {Intel, 4, 8, 3600, 8128, 10, 0, true}, "[BV]\n8gmax=6\n", true, 6},
        {"16 GB", {Intel, 4, 8, 3600, 16320, 10, 0, true}, NoFile, false, 7},
        {"lifted dual-core in the 8 GB band", {Intel, 2, 4, 3500, 8128, 10, 0, true}, NoFile, true, 2},
        {"dual-core without HT, 16 GB", {Intel, 2, 2, 3500, 16320, 10, 0, true}, NoFile, false, 2},
        {"six cores at 8000 MB", {Intel, 6, 6, 2800, 8000, 10, 0, true}, NoFile, true, 5},
        {"eight cores on 32-bit Windows 7", {Intel, 8, 16, 3600, 16320, 6, 1, false}, NoFile, false, 3},
        {"Ryzen on Windows 10", {Ryzen, 8, 16, 3800, 16320, 10, 0, true}, NoFile, false, 8},
        {"Bulldozer on 64-bit Windows 7", {Bulldozer, 4, 8, 4000, 16320, 6, 1, true}, NoFile, false, 4},
        {"4 GB", {Intel, 4, 8, 3600, 4096, 10, 0, true}, NoFile, false, 1},
        {"below 4 GB", {Intel, 4, 8, 3600, 3648, 10, 0, true}, NoFile, false, 0},
    };
    for (const WorkedCase& c : cases) {
        EXPECT_EQ(Score(c.Machine, c.CapFile), c.Expected) << c.What;
        EXPECT_EQ(CapWasRead(), c.CapRead) << c.What;
        EXPECT_EQ(PrintedFourGigabyteMessage(), c.Machine.MemoryMB < 3700) << c.What;
    }
}

struct ScoreCase {
    const char* What;
    Pc Machine;
    uint16_t Expected;
};

// 64-bit Windows 7 with 16 GB neither caps the processor score nor adds to it.
Pc Processor(const char* name, int cores, DWORD logical, DWORD clockMHz) {
    return Pc{name, cores, logical, clockMHz, 16320, 6, 1, true};
}

// Up to two cores give 0, three give 1, four give 2 and five or more 3. Extra threads add 1 below
// four cores and nothing from there on. Passing 3350, 3750 and 4050 MHz adds 1 each, while just
// reaching a step does not. Eight Ryzen cores at 4100 MHz give 3 + 3 + 2 = 8.
TEST_F(Dx11SystemTest, AmdProcessors) {
    const ScoreCase cases[] = {
        {"one core", Processor(Bulldozer, 1, 1, 3000), 0},
        {"one core with two threads", Processor(Bulldozer, 1, 2, 3000), 1},
        {"two cores", Processor(Bulldozer, 2, 2, 3000), 0},
        {"two cores, four threads", Processor(Bulldozer, 2, 4, 3000), 1},
        {"three cores", Processor(Bulldozer, 3, 3, 3000), 1},
        {"three cores, six threads", Processor(Bulldozer, 3, 6, 3000), 2},
        {"four cores", Processor(Bulldozer, 4, 4, 3000), 2},
        {"four cores, eight threads", Processor(Bulldozer, 4, 8, 3000), 2},
        {"five cores", Processor(Bulldozer, 5, 5, 3000), 3},
        {"eight cores, sixteen threads", Processor(Bulldozer, 8, 16, 3000), 3},
        {"on the first step", Processor(Bulldozer, 4, 4, 3350), 2},
        {"past the first step", Processor(Bulldozer, 4, 4, 3351), 3},
        {"on the second step", Processor(Bulldozer, 4, 4, 3750), 3},
        {"past the second step", Processor(Bulldozer, 4, 4, 3751), 4},
        {"on the third step", Processor(Bulldozer, 4, 4, 4050), 4},
        {"past the third step", Processor(Bulldozer, 4, 4, 4051), 5},
        {"Ryzen bonus", Processor(Ryzen, 4, 8, 3000), 4},
        {"Ryzen with every step", Processor(Ryzen, 8, 16, 4100), 8},
        {"clock 0", Processor(Bulldozer, 6, 6, 0), 3},
    };
    for (const ScoreCase& c : cases) EXPECT_EQ(Score(c.Machine), c.Expected) << c.What;
}

// HT on fewer than four cores lifts the score to a flat 2 that the clock cannot raise. Four cores
// give 2 up to 2600 MHz and 4 above it, five give 5 even at 2000 MHz, and from four cores on HT
// adds 1. A clock above 3350 MHz adds 1, so six cores with HT at 3600 MHz give 5 + 1 + 1 = 7.
TEST_F(Dx11SystemTest, OtherProcessors) {
    const ScoreCase cases[] = {
        {"two cores", Processor(Intel, 2, 2, 3000), 0},
        {"two cores past the clock step", Processor(Intel, 2, 2, 3351), 1},
        {"two cores on the clock step", Processor(Intel, 2, 2, 3350), 0},
        {"two cores with HT are lifted", Processor(Intel, 2, 4, 3000), 2},
        {"lifted: no clock step", Processor(Intel, 2, 4, 4500), 2},
        {"three cores with HT are lifted", Processor(Intel, 3, 6, 3000), 2},
        {"one core with HT is lifted", Processor(Intel, 1, 2, 3000), 2},
        {"four cores at 2600", Processor(Intel, 4, 4, 2600), 2},
        {"four cores at 2601", Processor(Intel, 4, 4, 2601), 4},
        {"four cores at 2600 with HT", Processor(Intel, 4, 8, 2600), 3},
        {"four cores at 2601 with HT", Processor(Intel, 4, 8, 2601), 5},
        {"four cores with HT past the clock step", Processor(Intel, 4, 8, 3351), 6},
        {"five cores", Processor(Intel, 5, 5, 2000), 5},
        {"six cores with HT past the clock step", Processor(Intel, 6, 12, 3600), 7},
        {"fifth character R is no Ryzen", Processor(NotAmdWithR, 2, 2, 3000), 0},
        {"clock 0", Processor(Intel, 4, 4, 0), 2},
    };
    for (const ScoreCase& c : cases) EXPECT_EQ(Score(c.Machine), c.Expected) << c.What;
}

struct CapCase {
    const char* What;
    Pc Machine;
    const char* CapFile;
    uint16_t Expected;
    bool CapRead;
};

// A quad-core with HT past the clock step: processor score 6, not lifted.
Pc Memory(uint16_t memoryMB, DWORD major, bool wow64) {
    return Pc{Intel, 4, 8, 3600, memoryMB, major, major == 10 ? 0u : 1u, wow64};
}

// The value 1 is lower than the 3, 6 and 7 expected in some cases that must not read the file, so
// a wrong read there would change the score as well as the trace.
const char* const CapOne = "[BV]\n8gmax=1\n";

// Below 3700 MB the score is 0, and up to 7936 MB it is at most 1. From 8000 MB on, 32-bit Windows
// allows at most 3; 64-bit Windows allows 5, or the operator's value, up to 8192 MB and has no cap
// at 8256 MB. These are upper bounds: a processor score of 0 stays 0 at 3712 MB, where Windows 10
// adds no point. A lifted dual-core gets no such point either and keeps its 2.
TEST_F(Dx11SystemTest, MemoryCap) {
    const CapCase cases[] = {
        {"3648 MB", Memory(3648, 10, true), CapOne, 0, false},
        {"3712 MB", Memory(3712, 10, true), CapOne, 1, false},
        {"7936 MB", Memory(7936, 10, true), CapOne, 1, false},
        {"7936 MB, 32-bit", Memory(7936, 10, false), NoFile, 1, false},
        {"8000 MB, 32-bit", Memory(8000, 10, false), CapOne, 3, false},
        {"8192 MB, 32-bit", Memory(8192, 10, false), CapOne, 3, false},
        {"8256 MB, 32-bit", Memory(8256, 10, false), NoFile, 3, false},
        {"largest size, 32-bit", Memory(kMaxPhysicalMemoryMB, 10, false), NoFile, 3, false},
        {"8000 MB, Windows 10", Memory(8000, 10, true), NoFile, 5, true},
        {"8064 MB, Windows 10", Memory(8064, 10, true), NoFile, 5, true},
        {"8192 MB, Windows 10", Memory(8192, 10, true), NoFile, 5, true},
        {"8192 MB, Windows 10, value 1", Memory(8192, 10, true), CapOne, 1, true},
        {"8256 MB, Windows 10", Memory(8256, 10, true), CapOne, 7, false},
        {"8256 MB, Windows 7", Memory(8256, 6, true), CapOne, 6, false},
        {"8000 MB, Windows 7", Memory(8000, 6, true), NoFile, 5, true},
        {"8256 MB, version unknown", Memory(8256, 0, true), NoFile, 6, false},
        {"8256 MB, lifted dual-core on Windows 10", {Intel, 2, 4, 3000, 8256, 10, 0, true}, NoFile, 2, false},
        {"8256 MB, dual-core without HT on Windows 10", {Intel, 2, 2, 3000, 8256, 10, 0, true}, NoFile, 1, false},
        {"3712 MB, processor score 0", {Intel, 2, 2, 3000, 3712, 10, 0, true}, NoFile, 0, false},
        {"3648 MB, processor score 0", {Intel, 2, 2, 3000, 3648, 10, 0, true}, NoFile, 0, false},
    };
    for (const CapCase& c : cases) {
        EXPECT_EQ(Score(c.Machine, c.CapFile), c.Expected) << c.What;
        EXPECT_EQ(CapWasRead(), c.CapRead) << c.What;
        EXPECT_EQ(PrintedFourGigabyteMessage(), c.Machine.MemoryMB < 3700) << c.What;
    }
}

struct OperatorValueCase {
    const char* File;
    uint16_t Expected;
};

// The value is cut to its low 16 bits, and a 0 after that counts as no value: 65536 falls back to
// 5, while 65539 becomes 3. A cap above the score changes nothing, so 131071, cut to 65535, leaves
// 7. Section and key match in upper or lower case.
TEST_F(Dx11SystemTest, OperatorValueInThe8GigabyteBand) {
    // Processor score 6, plus 1 on Windows 10.
    const OperatorValueCase cases[] = {
        {"[BV]\n8gmax=0\n", 5},
        {"[BV]\n8gmax=6\n", 6},
        {"[BV]\n8gmax=1\n", 1},
        {"[BV]\n8gmax=7\n", 7},
        {"[BV]\n8gmax=9\n", 7},
        {"[BV]\n8gmax=65536\n", 5},
        {"[BV]\n8gmax=65539\n", 3},
        {"[BV]\n8gmax=131071\n", 7},
        {"[bv]\n8GMAX=2\n", 2},
        {"[other]\n8gmax=2\n", 5},
    };
    for (const OperatorValueCase& c : cases) {
        EXPECT_EQ(Score(Memory(8128, 10, true), c.File), c.Expected) << c.File;
        EXPECT_TRUE(CapWasRead()) << c.File;
    }
}

struct VersionCase {
    DWORD Major;
    DWORD Minor;
    const char* Expected;
};

// For major version 6 the minor version picks the name; for 10 it makes no difference. The other
// pairs print the bitness without a name, and the bitness is still asked for once.
TEST_F(Dx11SystemTest, VersionLines) {
    const VersionCase cases[] = {
        {6, 1, "操作系统版本: Windows 7  64位\n"},
        {6, 2, "操作系统版本: Windows 8  64位\n"},
        {6, 3, "操作系统版本: Windows 8.1  64位\n"},
        {6, 4, "操作系统版本: Windows 10 测试版 64位\n"},
        {6, 0, "64位\n"},
        {6, 5, "64位\n"},
        {10, 0, "操作系统版本: Windows 10 64位\n"},
        {10, 5, "操作系统版本: Windows 10 64位\n"},
        {0, 0, "64位\n"},
        {7, 1, "64位\n"},
        {11, 0, "64位\n"},
    };
    for (const VersionCase& c : cases) {
        Score(Pc{Intel, 4, 4, 3000, 16320, c.Major, c.Minor, true});
        EXPECT_EQ(system_pc::AfterProcessorLines(sim::Output()), c.Expected) << c.Major << "." << c.Minor;
        EXPECT_EQ(sim::Traced().IsWow64ProcessCalls, 1) << c.Major << "." << c.Minor;
    }
}

// Major version 5 ends the scoring early: the bitness is not asked for, the cap file is not read,
// and the 4 GB message stays out although 3648 MB is below its limit. The refusal line has no line
// break at its end.
TEST_F(Dx11SystemTest, WindowsXpIsRefused) {
    const Pc xp = {Intel, 4, 8, 3600, 3648, 5, 1, true};
    EXPECT_EQ(Score(xp), 0);
    EXPECT_EQ(system_pc::AfterProcessorLines(sim::Output()), "操作系统版本: Windows XP\t\t必须使用Windows 7或更新版本");
    EXPECT_EQ(sim::Traced().IsWow64ProcessCalls, 0);
    EXPECT_TRUE(sim::Traced().ProfileReads.empty());

    EXPECT_EQ(Score(Pc{Intel, 4, 8, 3600, 8128, 5, 2, true}), 0) << "whatever the memory";
    EXPECT_TRUE(sim::Traced().ProfileReads.empty());
}

// The size of 8128 MB tells the two apart: 64-bit Windows would read the cap and give 5, 32-bit
// Windows gives 3 without reading it.
TEST_F(Dx11SystemTest, BitnessOnA32BitSystemOrWhenItCannotBeAsked) {
    const Pc windows10 = {Intel, 4, 8, 3600, 8128, 10, 0, false};

    EXPECT_EQ(Score(windows10), 3);
    EXPECT_EQ(system_pc::AfterProcessorLines(sim::Output()), "操作系统版本: Windows 10 32位\n");

    // Score builds the machine from a Pc alone and would wipe a change to the kernel, so the next
    // two cases are set up by hand. Both describe a 64-bit system that the scorer cannot recognise
    // as one.
    machine = machine::Machine();
    system_pc::Describe(machine, Pc{Intel, 4, 8, 3600, 8128, 10, 0, true});
    machine.Kernel.IsWow64ProcessExported = false;
    Install();
    EXPECT_EQ(ScoreDx11System(), 3);
    EXPECT_EQ(system_pc::AfterProcessorLines(sim::Output()), "操作系统版本: Windows 10 32位\n");
    EXPECT_TRUE(sim::Traced().ProfileReads.empty());

    // A new machine brings back the export switched off above; without it the failing call would
    // not be reached.
    machine = machine::Machine();
    system_pc::Describe(machine, Pc{Intel, 4, 8, 3600, 8128, 10, 0, true});
    machine.Kernel.IsWow64ProcessResult = FALSE;
    Install();
    EXPECT_EQ(ScoreDx11System(), 3) << "a failed call counts as 32-bit";
    EXPECT_EQ(system_pc::AfterProcessorLines(sim::Output()), "操作系统版本: Windows 10 Fail to fnIsWow64Process32位\n");
    ExpectNothingHeld();
}

// The exact comparison fixes the order of the lines, with the 4 GB message last. The Ryzen also
// has two threads per core, but its line carries the architecture note in place of the HT note.
TEST_F(Dx11SystemTest, WholeCommentaryOfOneCall) {
    EXPECT_EQ(Score(Pc{Intel, 4, 8, 3600, 3648, 6, 1, true}), 0);
    EXPECT_EQ(sim::Output(),
              "CPU名称: Intel(R) Core(TM) i7-4790 CPU @ 3.60GHz\n"
              "CPU物理核心数:4\n"
              "CPU逻辑核心数:8，支持超线程\n"
              "CPU核心频率: 3600 MHZ\n物理内存大小: 3648 M\n"
              "操作系统版本: Windows 7  64位\n"
              "未检测到4G内存，如果已经配备4G内存，请启用PAE以及AWE大内存模式\n");

    EXPECT_EQ(Score(Pc{Ryzen, 8, 16, 3800, 16320, 10, 0, true}), 8);
    EXPECT_EQ(sim::Output(),
              "CPU名称: AMD Ryzen 7 1700X Eight-Core Processor\n"
              "CPU物理核心数:8\n"
              "CPU逻辑核心数:16，AMD RyZen架构\n"
              "CPU核心频率: 3800 MHZ\n物理内存大小: 16320 M\n"
              "操作系统版本: Windows 10 64位\n");
}

}  // namespace
