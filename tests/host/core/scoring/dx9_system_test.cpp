// The DX9C system score: processors of each maker on Windows XP and later, the memory bands, the
// Windows version and bitness, and the commentary of one call.
#include <string>
#include <vector>

#include "probes/processor.h"
#include "scoring/scores.h"
#include "sim_fixture.h"
#include "system_pc.h"

namespace {

using system_pc::Pc;

const char* const Intel = "Intel(R) Core(TM) i7-4790 CPU @ 3.60GHz";
const char* const Ryzen = "AMD Ryzen 5 1600 Six-Core Processor";
const char* const Athlon = "AMD Athlon(tm) 64 Processor 3200+";
// Fifth character R, but not an AMD name.
const char* const NotAmdWithR = "CPU R-class 3000";

class Dx9SystemTest : public SimTest {
protected:
    uint16_t Score(const Pc& pc) {
        machine = machine::Machine();
        system_pc::Describe(machine, pc);
        Install();
        uint16_t score = ScoreDx9System();
        ExpectNothingHeld();
        return score;
    }
};

struct ScoreCase {
    const char* What;
    Pc Machine;
    uint16_t Expected;
};

TEST_F(Dx9SystemTest, WorkedResults) {
    const ScoreCase cases[] = {
        {"quad-core with HT, Windows 10 64-bit", {Intel, 4, 8, 3600, 8128, 10, 0, true}, 10},
        {"dual-core with HT, Windows 7 32-bit", {Intel, 2, 4, 3300, 4096, 6, 1, false}, 8},
        {"dual-core with HT, Windows 7 64-bit", {Intel, 2, 4, 3300, 4096, 6, 1, true}, 7},
        {"Ryzen, Windows 10 64-bit", {Ryzen, 6, 12, 3600, 16320, 10, 0, true}, 10},
        {"single core with HT, XP", {Intel, 1, 2, 3000, 1024, 5, 1, false}, 4},
        {"single-core AMD, XP", {Athlon, 1, 1, 2200, 512, 5, 1, false}, 1},
    };
    for (const ScoreCase& c : cases) EXPECT_EQ(Score(c.Machine), c.Expected) << c.What;
}

// With 16 GB the memory score is 10, so these show the processor score up to 10.
Pc Processor(const char* name, int cores, DWORD logical, DWORD clockMHz, DWORD major) {
    return Pc{name, cores, logical, clockMHz, 16320, major, major == 10 ? 0u : 1u, true};
}

TEST_F(Dx9SystemTest, AmdProcessorsOnXp) {
    const ScoreCase cases[] = {
        {"one core", Processor(Athlon, 1, 1, 2000, 5), 1},
        {"one core, logical count does not matter", Processor(Athlon, 1, 2, 2000, 5), 1},
        {"two cores", Processor(Athlon, 2, 2, 2000, 5), 3},
        {"eight cores", Processor(Athlon, 8, 8, 2000, 5), 3},
        {"on the first step", Processor(Athlon, 2, 2, 2450, 5), 3},
        {"past the first step", Processor(Athlon, 2, 2, 2451, 5), 4},
        {"on the second step", Processor(Athlon, 2, 2, 2750, 5), 4},
        {"past the second step", Processor(Athlon, 2, 2, 2751, 5), 5},
        {"on the third step", Processor(Athlon, 2, 2, 3050, 5), 5},
        {"past the third step", Processor(Athlon, 2, 2, 3051, 5), 6},
        {"every step", Processor(Athlon, 1, 1, 5000, 5), 4},
        {"Ryzen bonus", Processor(Ryzen, 2, 4, 2000, 5), 5},
        {"Ryzen with every step", Processor(Ryzen, 4, 8, 3100, 5), 8},
    };
    for (const ScoreCase& c : cases) EXPECT_EQ(Score(c.Machine), c.Expected) << c.What;
}

TEST_F(Dx9SystemTest, AmdProcessorsOnLaterWindows) {
    const ScoreCase cases[] = {
        {"one core", Processor(Athlon, 1, 2, 2000, 10), 2},
        {"two cores", Processor(Athlon, 2, 2, 2000, 10), 4},
        {"three cores", Processor(Athlon, 3, 3, 2000, 10), 4},
        {"four cores", Processor(Athlon, 4, 8, 2000, 10), 5},
        {"on the first step", Processor(Athlon, 1, 1, 2850, 10), 2},
        {"past the first step", Processor(Athlon, 1, 1, 2851, 10), 3},
        {"on the second step", Processor(Athlon, 1, 1, 3150, 10), 3},
        {"past the second step", Processor(Athlon, 1, 1, 3151, 10), 4},
        {"on the third step", Processor(Athlon, 1, 1, 3450, 10), 4},
        {"past the third step", Processor(Athlon, 1, 1, 3451, 10), 5},
        {"on the fourth step", Processor(Athlon, 1, 1, 3750, 10), 5},
        {"past the fourth step", Processor(Athlon, 1, 1, 3751, 10), 6},
        {"Ryzen bonus", Processor(Ryzen, 2, 4, 2000, 10), 6},
        {"Ryzen, four cores, three steps", Processor(Ryzen, 4, 8, 3700, 6), 10},
        {"version 0 takes these tables", Processor(Athlon, 2, 2, 2000, 0), 4},
    };
    for (const ScoreCase& c : cases) EXPECT_EQ(Score(c.Machine), c.Expected) << c.What;
}

TEST_F(Dx9SystemTest, OtherProcessorsOnXp) {
    const ScoreCase cases[] = {
        {"one core with HT", Processor(Intel, 1, 2, 2000, 5), 3},
        {"one core without HT", Processor(Intel, 1, 1, 2000, 5), 2},
        {"two cores below 1950", Processor(Intel, 2, 2, 1949, 5), 4},
        {"two cores from 1950", Processor(Intel, 2, 2, 1950, 5), 5},
        {"two cores to 2499", Processor(Intel, 2, 4, 2499, 5), 5},
        {"two cores from 2500", Processor(Intel, 2, 2, 2500, 5), 6},
        {"four cores from 2500", Processor(Intel, 4, 8, 2500, 5), 6},
        {"on the step", Processor(Intel, 2, 2, 2850, 5), 6},
        {"past the step", Processor(Intel, 2, 2, 2851, 5), 7},
        {"one core past the step", Processor(Intel, 1, 1, 4000, 5), 3},
        {"fifth character R is no Ryzen", Processor(NotAmdWithR, 2, 2, 1900, 5), 4},
    };
    for (const ScoreCase& c : cases) EXPECT_EQ(Score(c.Machine), c.Expected) << c.What;
}

TEST_F(Dx9SystemTest, OtherProcessorsOnLaterWindows) {
    const ScoreCase cases[] = {
        {"four cores below 2500", Processor(Intel, 4, 8, 2499, 10), 6},
        {"four cores from 2500 with HT", Processor(Intel, 4, 8, 2500, 10), 10},
        {"four cores from 2500 without HT", Processor(Intel, 4, 4, 2500, 10), 9},
        {"six cores", Processor(Intel, 6, 6, 2000, 10), 6},
        {"two cores with HT", Processor(Intel, 2, 4, 2000, 10), 6},
        {"two cores without HT", Processor(Intel, 2, 2, 2000, 10), 5},
        {"three cores score like one", Processor(Intel, 3, 6, 2000, 10), 2},
        {"one core", Processor(Intel, 1, 2, 2000, 10), 2},
        {"on the first step", Processor(Intel, 2, 2, 2750, 6), 5},
        {"past the first step", Processor(Intel, 2, 2, 2751, 6), 6},
        {"on the second step", Processor(Intel, 2, 2, 3150, 6), 6},
        {"past the second step", Processor(Intel, 2, 2, 3151, 6), 7},
        {"on the third step", Processor(Intel, 2, 2, 3550, 6), 7},
        {"past the third step", Processor(Intel, 2, 2, 3551, 6), 8},
        {"one core past every step", Processor(Intel, 1, 1, 3600, 0), 5},
        {"fifth character R is no Ryzen", Processor(NotAmdWithR, 4, 8, 2400, 10), 6},
        {"no clock passes no step", Processor(Intel, 2, 2, 0, 10), 5},
    };
    for (const ScoreCase& c : cases) EXPECT_EQ(Score(c.Machine), c.Expected) << c.What;
}

// A processor that scores 13 leaves the memory score alone.
Pc Memory(uint16_t memoryMB, DWORD major, bool wow64) {
    return Pc{Intel, 4, 8, 3600, memoryMB, major, major == 10 ? 0u : 1u, wow64};
}

TEST_F(Dx9SystemTest, MemoryBands) {
    const ScoreCase cases[] = {
        {"64 MB", Memory(64, 10, true), 4},
        {"1792 MB", Memory(1792, 10, true), 4},
        {"1856 MB", Memory(1856, 10, true), 6},
        {"3648 MB", Memory(3648, 10, true), 6},
        {"3712 MB, 64-bit", Memory(3712, 10, true), 7},
        {"3712 MB, 32-bit", Memory(3712, 10, false), 8},
        {"4096 MB, 64-bit", Memory(4096, 6, true), 7},
        {"4096 MB, 32-bit", Memory(4096, 6, false), 8},
        {"4160 MB, 64-bit", Memory(4160, 10, true), 10},
        {"7936 MB", Memory(7936, 10, true), 10},
        {"8000 MB", Memory(8000, 10, true), 10},
        {"8192 MB", Memory(8192, 10, false), 10},
        {"8256 MB", Memory(8256, 10, true), 10},
        {"largest size", Memory(kMaxPhysicalMemoryMB, 10, true), 10},
        // Only versions 6 and 10 ask for the bitness; elsewhere the flag stays false.
        {"XP on a 64-bit system", {Ryzen, 4, 8, 3600, 4096, 5, 1, true}, 8},
        {"version 0 on a 64-bit system", Memory(4096, 0, true), 8},
        {"version 7 on a 64-bit system", Memory(4096, 7, true), 8},
    };
    for (const ScoreCase& c : cases) EXPECT_EQ(Score(c.Machine), c.Expected) << c.What;
}

struct VersionCase {
    DWORD Major;
    DWORD Minor;
    int Wow64Calls;
    const char* Expected;
};

TEST_F(Dx9SystemTest, VersionLines) {
    const VersionCase cases[] = {
        {5, 1, 0, "操作系统版本: XP\n"},
        {5, 2, 0, "操作系统版本: XP\n"},
        {6, 1, 1, "操作系统版本: Windows 7/8/8.1 64位\n"},
        {6, 3, 1, "操作系统版本: Windows 7/8/8.1 64位\n"},
        {6, 0, 1, "操作系统版本: Windows 7/8/8.1 64位\n"},
        {6, 9, 1, "操作系统版本: Windows 7/8/8.1 64位\n"},
        {10, 0, 1, "操作系统版本: Windows 10 64位\n"},
        {0, 0, 0, ""},
        {7, 0, 0, ""},
        {11, 0, 0, ""},
    };
    for (const VersionCase& c : cases) {
        Score(Pc{Intel, 4, 4, 3000, 8192, c.Major, c.Minor, true});
        EXPECT_EQ(system_pc::AfterProcessorLines(sim::Output()), c.Expected) << c.Major << "." << c.Minor;
        EXPECT_EQ(sim::Traced().IsWow64ProcessCalls, c.Wow64Calls) << c.Major << "." << c.Minor;
    }
}

TEST_F(Dx9SystemTest, BitnessOnA32BitSystemOrWhenItCannotBeAsked) {
    const Pc windows7 = {Intel, 2, 4, 3300, 4096, 6, 1, false};

    EXPECT_EQ(Score(windows7), 8);
    EXPECT_EQ(system_pc::AfterProcessorLines(sim::Output()), "操作系统版本: Windows 7/8/8.1 32位\n");

    machine = machine::Machine();
    system_pc::Describe(machine, windows7);
    machine.Kernel.IsWow64ProcessExported = false;
    Install();
    EXPECT_EQ(ScoreDx9System(), 8);
    EXPECT_EQ(system_pc::AfterProcessorLines(sim::Output()), "操作系统版本: Windows 7/8/8.1 32位\n");

    machine = machine::Machine();
    system_pc::Describe(machine, Pc{Intel, 2, 4, 3300, 4096, 10, 0, true});
    machine.Kernel.IsWow64ProcessResult = FALSE;
    Install();
    EXPECT_EQ(ScoreDx9System(), 8) << "a failed call counts as 32-bit";
    EXPECT_EQ(system_pc::AfterProcessorLines(sim::Output()),
              "操作系统版本: Windows 10Fail to fnIsWow64Process 32位\n");
    ExpectNothingHeld();
}

TEST_F(Dx9SystemTest, WholeCommentaryOfOneCall) {
    EXPECT_EQ(Score(Pc{Ryzen, 6, 12, 3600, 16320, 10, 0, true}), 10);
    EXPECT_EQ(sim::Output(),
              "CPU名称: AMD Ryzen 5 1600 Six-Core Processor\n"
              "CPU物理核心数:6\n"
              "CPU逻辑核心数:12，AMD RyZen架构\n"
              "CPU核心频率: 3600 MHZ\n物理内存大小: 16320 M\n"
              "操作系统版本: Windows 10 64位\n");
    EXPECT_TRUE(sim::Traced().ProfileReads.empty()) << "no override is read";
}

TEST_F(Dx9SystemTest, AnEmptyPcStillScores) {
    Install();
    EXPECT_EQ(ScoreDx9System(), 2);
    EXPECT_EQ(sim::Output(), "CPU名称: \nCPU物理核心数获得失败\nCPU逻辑核心数为:1CPU核心频率: 0 MHZ\n物理内存大小: 64 M\n");
    ExpectNothingHeld();
}

}  // namespace
