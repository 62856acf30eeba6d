// The DX9C graphics score: each vendor's tables, the memory-only scoring and the whole scoring of
// boards of every kind.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics_boards.h"
#include "scoring/graphics_formulas.h"
#include "scoring/scores.h"
#include "sim_fixture.h"

namespace {

using graphics_boards::BoardReads;
using graphics_boards::kMB;
using Reads = std::vector<std::string>;

// The clocks default to 0 because the legacy and Kepler cases leave them out. Cases for the AMD
// shader score must give them, since a clock of 0 lies below the lower bounds and can cost a
// point.
GraphicsFacts Facts(uint16_t m, uint16_t s, uint8_t advanced, uint16_t b, uint16_t coreMHz = 0,
                    uint16_t memoryMHz = 0) {
    GraphicsFacts facts = {};
    facts.MemoryMB = m;
    facts.ShaderCount = s;
    facts.AdvancedBoard = advanced;
    facts.CoreClockMHz = coreMHz;
    facts.MemoryClockMHz = memoryMHz;
    facts.BusWidthBits = b;
    return facts;
}

std::string Describe(const GraphicsFacts& f) {
    return "m " + std::to_string(f.MemoryMB) + ", s " + std::to_string(f.ShaderCount) + ", advanced " +
           std::to_string(f.AdvancedBoard) + ", b " + std::to_string(f.BusWidthBits) + ", core " +
           std::to_string(f.CoreClockMHz) + ", memory " + std::to_string(f.MemoryClockMHz);
}

struct FactsCase {
    GraphicsFacts Facts;
    uint16_t Score;
};

// The tables themselves.

TEST(Dx9LegacyNvidiaScore, FollowsTheTableTopToBottom) {
    // The first matching row decides. Below 128 MB the score is 2 whatever the shaders; up to 256
    // MB it is 4 with more than 16 shaders, else 3. Above that, more than 384 shaders give 9 over
    // 1024 MB and 8 otherwise, and 193 to 384 give 8 over 512 MB and 7 otherwise. From 64 to 96
    // shaders an advanced board with a bus wider than 64 bits gets 6 and others 5, but 97 shaders
    // give 6 even on a plain 64-bit board.
    const FactsCase cases[] = {
        {Facts(100, 500, 1, 256), 2},  {Facts(127, 0, 0, 0), 2},     {Facts(0, 2000, 1, 384), 2},
        {Facts(128, 17, 0, 64), 4},    {Facts(256, 17, 0, 64), 4},   {Facts(256, 32, 1, 128), 4},
        {Facts(128, 16, 1, 128), 3},   {Facts(256, 0, 1, 128), 3},   {Facts(1025, 385, 1, 256), 9},
        {Facts(1024, 385, 1, 256), 8}, {Facts(257, 2000, 1, 256), 8}, {Facts(513, 384, 1, 256), 8},
        {Facts(512, 384, 1, 256), 7},  {Facts(513, 240, 0, 128), 8},  {Facts(512, 240, 0, 128), 7},
        {Facts(513, 193, 1, 128), 8},  {Facts(2048, 192, 1, 128), 7}, {Facts(2048, 129, 1, 128), 7},
        {Facts(2048, 128, 1, 128), 6}, {Facts(1024, 112, 0, 64), 6},  {Facts(1024, 97, 0, 64), 6},
        {Facts(1024, 96, 1, 128), 6},  {Facts(1024, 64, 1, 65), 6},   {Facts(1024, 64, 1, 64), 5},
        {Facts(1024, 96, 0, 128), 5},  {Facts(1024, 63, 1, 128), 4},  {Facts(1024, 32, 1, 128), 4},
        {Facts(1024, 31, 1, 128), 3},  {Facts(1024, 16, 1, 128), 3},  {Facts(1024, 15, 1, 128), 2},
        {Facts(257, 0, 1, 128), 2},
    };
    for (const FactsCase& c : cases) EXPECT_EQ(Dx9LegacyNvidiaScore(c.Facts), c.Score) << Describe(c.Facts);
}

// A band starts one above its bound: 1501 shaders give 10, 1500 give 9. From 301 to 500 shaders a
// board needs both the advanced flag and a bus wider than 64 bits for 6; with one of them lacking
// it gets 5, the same as the band below. The point for major version 5 comes off last, so even the
// lowest band drops, from 5 to 4.
TEST(Dx9KeplerScore, ShaderScoreFollowsItsBandsAndLosesAPointOnMajorVersionFive) {
    const struct {
        GraphicsFacts Facts;
        uint32_t Major;
        uint16_t Score;
    } cases[] = {
        {Facts(2048, 1501, 0, 64), 6, 10}, {Facts(2048, 1500, 1, 256), 6, 9}, {Facts(2048, 1201, 1, 256), 6, 9},
        {Facts(2048, 1200, 1, 256), 6, 8}, {Facts(2048, 901, 1, 256), 6, 8},  {Facts(2048, 900, 1, 256), 6, 7},
        {Facts(2048, 501, 0, 64), 6, 7},   {Facts(2048, 500, 1, 65), 6, 6},   {Facts(2048, 301, 1, 128), 6, 6},
        {Facts(2048, 384, 1, 128), 6, 6},  {Facts(2048, 384, 0, 128), 6, 5},  {Facts(2048, 384, 1, 64), 6, 5},
        {Facts(2048, 300, 1, 256), 6, 5},  {Facts(2048, 1, 1, 256), 6, 5},
        // Only major version 5 costs the point; 0 is what a failed version call reads as.
        {Facts(2048, 1536, 1, 256), 5, 9}, {Facts(2048, 300, 1, 256), 5, 4}, {Facts(2048, 384, 1, 128), 5, 5},
        {Facts(2048, 1536, 1, 256), 0, 10}, {Facts(2048, 1536, 1, 256), 10, 10}, {Facts(2048, 1536, 1, 256), 4, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dx9KeplerShaderScore(c.Facts, c.Major), c.Score) << Describe(c.Facts) << ", major " << c.Major;
}

// Here the bounds belong to the upper band: 512 MB gives 6, 1000 MB gives 8 and 2000 MB gives 12.
// With a bus narrower than 256 bits, 2000 MB and more stay at 8.
TEST(Dx9KeplerScore, MemoryScoreFollowsItsBandsAndWantsA256BitBusForTheTop) {
    const FactsCase cases[] = {
        {Facts(0, 1536, 1, 256), 4},    {Facts(511, 1536, 1, 256), 4},  {Facts(512, 1536, 1, 256), 6},
        {Facts(999, 1536, 1, 256), 6},  {Facts(1000, 1536, 1, 64), 8},  {Facts(1999, 1536, 1, 256), 8},
        {Facts(2000, 1536, 1, 256), 12}, {Facts(4096, 1536, 1, 384), 12}, {Facts(2000, 1536, 1, 255), 8},
        {Facts(4096, 1536, 1, 192), 8},
    };
    for (const FactsCase& c : cases) EXPECT_EQ(Dx9KeplerMemoryScore(c.Facts), c.Score) << Describe(c.Facts);
}

// With 1536 shaders the shader score is 10. A 4096 MB board on a 192-bit bus has a memory score of
// 8 and ends at 8; on a 256-bit bus the memory score is 12 and the shader score decides.
TEST(Dx9KeplerScore, IsTheSmallerOfTheShaderAndMemoryScores) {
    const struct {
        GraphicsFacts Facts;
        uint32_t Major;
        uint16_t Score;
    } cases[] = {
        {Facts(4096, 1536, 1, 256), 6, 10},
        {Facts(4096, 1536, 1, 192), 6, 8},
        {Facts(4096, 1536, 1, 256), 5, 9},
        {Facts(511, 1536, 1, 256), 6, 4},
        {Facts(4096, 384, 0, 256), 6, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dx9KeplerScore(c.Facts, c.Major), c.Score) << Describe(c.Facts) << ", major " << c.Major;
}

// Core 800 MHz and memory 1000 MHz move no board up or down.
TEST(Dx9AmdScore, ShaderScoreFollowsTheGcnAndTheFiveAndSixSeriesBands) {
    // AdvancedBoard picks the set of bands, 1 for GCN and 0 for the 5 and 6 series, so one shader
    // count can score differently: 640 shaders give 7 on GCN and 5 on the other set. The GCN bands
    // go from 5 straight to 3, without a 4.
    const FactsCase cases[] = {
        {Facts(2048, 1501, 1, 256, 800, 1000), 10}, {Facts(2048, 1500, 1, 256, 800, 1000), 9},
        {Facts(2048, 1201, 1, 256, 800, 1000), 9},  {Facts(2048, 1200, 1, 256, 800, 1000), 8},
        {Facts(2048, 801, 1, 256, 800, 1000), 8},   {Facts(2048, 800, 1, 256, 800, 1000), 7},
        {Facts(2048, 601, 1, 256, 800, 1000), 7},   {Facts(2048, 600, 1, 256, 800, 1000), 6},
        {Facts(2048, 501, 1, 256, 800, 1000), 6},   {Facts(2048, 500, 1, 256, 800, 1000), 5},
        {Facts(2048, 301, 1, 256, 800, 1000), 5},   {Facts(2048, 300, 1, 256, 800, 1000), 3},
        {Facts(2048, 0, 1, 256, 800, 1000), 3},
        {Facts(2048, 1401, 0, 256, 800, 1000), 9},  {Facts(2048, 1400, 0, 256, 800, 1000), 8},
        {Facts(2048, 1101, 0, 256, 800, 1000), 8},  {Facts(2048, 1100, 0, 256, 800, 1000), 7},
        {Facts(2048, 791, 0, 256, 800, 1000), 7},   {Facts(2048, 790, 0, 256, 800, 1000), 6},
        {Facts(2048, 641, 0, 256, 800, 1000), 6},   {Facts(2048, 640, 0, 256, 800, 1000), 5},
        {Facts(2048, 321, 0, 256, 800, 1000), 5},   {Facts(2048, 320, 0, 256, 800, 1000), 4},
        {Facts(2048, 161, 0, 256, 800, 1000), 4},   {Facts(2048, 160, 0, 256, 800, 1000), 3},
        {Facts(2048, 81, 0, 256, 800, 1000), 3},    {Facts(2048, 80, 0, 256, 800, 1000), 2},
        {Facts(2048, 0, 0, 256, 800, 1000), 2},
    };
    for (const FactsCase& c : cases) EXPECT_EQ(Dx9AmdShaderScore(c.Facts), c.Score) << Describe(c.Facts);
}

// The extra point needs both clocks, core above 990 MHz and memory above 1100 MHz. For the loss
// one clock is enough, core below 600 MHz or memory below 810 MHz, and two low clocks still cost a
// single point. A score of 7 can drop to 6: 800 shaders of the older series at 500 MHz do.
TEST(Dx9AmdScore, ClocksAddAPointAboveTheirBoundsAndTakeOneBelowThem) {
    // A GCN board with 1280 shaders has a shader score of 9 before its clocks count.
    const FactsCase cases[] = {
        {Facts(2048, 1280, 1, 256, 1000, 1250), 10}, {Facts(2048, 1280, 1, 256, 991, 1101), 10},
        {Facts(2048, 1280, 1, 256, 990, 1101), 9},   {Facts(2048, 1280, 1, 256, 991, 1100), 9},
        {Facts(2048, 1280, 1, 256, 550, 1250), 8},   {Facts(2048, 1280, 1, 256, 599, 1000), 8},
        {Facts(2048, 1280, 1, 256, 800, 809), 8},    {Facts(2048, 1280, 1, 256, 600, 810), 9},
        {Facts(2048, 1280, 1, 256, 0, 0), 8},
        // A score of 6 or less is not lowered; more than 1500 GCN shaders reach 11.
        {Facts(2048, 600, 1, 256, 500, 500), 6},     {Facts(2048, 800, 0, 128, 500, 1000), 6},
        {Facts(2048, 1600, 1, 256, 1000, 1200), 11},
    };
    for (const FactsCase& c : cases) EXPECT_EQ(Dx9AmdShaderScore(c.Facts), c.Score) << Describe(c.Facts);
}

// A 128-bit bus or at most 1024 MB gives 8 on GCN and 7 on the older series. This row comes before
// the one for a 64-bit bus, so 1024 MB on 64 bits gives 8, while 2048 MB on 64 bits gives 5. The
// remaining boards get 12 or 10.
TEST(Dx9AmdScore, MemoryScoreTakesTheFirstMatchingRow) {
    const FactsCase cases[] = {
        {Facts(4096, 2048, 1, 128), 8}, {Facts(1024, 2048, 1, 256), 8}, {Facts(1024, 2048, 1, 64), 8},
        {Facts(2048, 2048, 1, 64), 5},  {Facts(2048, 2048, 1, 256), 12}, {Facts(1025, 2048, 1, 192), 12},
        {Facts(1024, 800, 0, 256), 7},  {Facts(1024, 800, 0, 64), 7},   {Facts(2048, 800, 0, 128), 7},
        {Facts(2048, 800, 0, 64), 4},   {Facts(2048, 800, 0, 256), 10},  {Facts(0, 800, 0, 0), 7},
    };
    for (const FactsCase& c : cases) EXPECT_EQ(Dx9AmdMemoryScore(c.Facts), c.Score) << Describe(c.Facts);
}

// The clocks enter through the shader score alone: 1600 GCN shaders with high clocks reach 11,
// which a memory score of 12 lets through and a 128-bit bus cuts to 8.
TEST(Dx9AmdScore, IsTheSmallerOfTheShaderAndMemoryScores) {
    const FactsCase cases[] = {
        {Facts(2048, 1280, 1, 256, 1000, 1250), 10}, {Facts(2048, 1280, 1, 256, 550, 1250), 8},
        {Facts(1024, 800, 0, 128, 850, 1000), 7},    {Facts(2048, 800, 0, 256, 850, 1000), 7},
        {Facts(2048, 800, 0, 64, 850, 1000), 4},     {Facts(2048, 1600, 1, 256, 1000, 1200), 11},
        {Facts(2048, 1600, 1, 128, 1000, 1200), 8},
    };
    for (const FactsCase& c : cases) EXPECT_EQ(Dx9AmdScore(c.Facts), c.Score) << Describe(c.Facts);
}

class ScoreByMemoryOnlyTest : public SimTest {};

// The sizes 256 and 512 MB have scores of their own, 5 and 7; a size just below or above either
// one falls into another band. A size of 0 is scored like other small sizes and gives 3.
TEST_F(ScoreByMemoryOnlyTest, PrintsTheSizeAndScoresItsBand) {
    const struct {
        uint16_t MemoryMB;
        uint16_t Score;
    } cases[] = {{1025, 9}, {65535, 9}, {1024, 8}, {513, 8}, {512, 7}, {511, 6},
                 {257, 6},  {256, 5},   {255, 3},  {1, 3},   {0, 3}};
    for (const auto& c : cases) {
        Install();
        EXPECT_EQ(ScoreByMemoryOnly(c.MemoryMB), c.Score) << c.MemoryMB;
        EXPECT_EQ(sim::Output(), "本机物理显存大小:" + std::to_string(c.MemoryMB) + " M\n");
    }
}

// The whole scorer over simulated boards.

class Dx9GraphicsTest : public SimTest {
protected:
    // Installs the machine and scores it; every object and library is released afterwards.
    uint16_t Score() {
        // This leaves no room to write evalPerformance.ini between installing and scoring, so
        // tests that need the file do these steps themselves.
        Install();
        uint16_t score = ScoreDx9Graphics().Score;
        ExpectNothingHeld();
        return score;
    }
};

// The shader score of 10 is below the memory score of 12 and decides. The legacy list is asked
// first, and without an entry the board goes to the Kepler formula, which needs the Windows
// version. The driver supplied the memory size, so DirectDraw is not used.
TEST_F(Dx9GraphicsTest, NvidiaBoardOnTheKeplerFormula) {
    graphics_boards::Nvidia(machine, 0x1184, "GeForce GTX 770", 2048, 1536, 256);
    EXPECT_EQ(Score(), 10);
    EXPECT_EQ(sim::Output(),
              "VEN ID: 10de\tDEV ID: 1184\n"
              "本机为 GeForce GTX 770 显卡\n"
              "显存类型GDDR5\t"
              "Kepler-DX11架构显卡\n"
              "物理显存大小:2048 M\n"
              "流处理器数量:1536\n"
              "显存位宽:256 位\n");
    EXPECT_EQ(BoardReads(), Reads({"legacyNV|1184"}));
    EXPECT_EQ(sim::Traced().VersionExCalls, 1);
    EXPECT_EQ(sim::Traced().DirectDrawCreateCalls, 0);
}

// On a 192-bit bus 2048 MB is corrected to 1536 MB, but 4096 MB is left as it is. Both sizes have
// a memory score of 8 there, so only the printed line shows the correction. In the last case the
// call fails with 5 in the version field; the score of 10 instead of 9 shows that the field is not
// used.
TEST_F(Dx9GraphicsTest, KeplerFormulaSeesTheCorrectedMemoryAndTheVersion) {
    const struct {
        const char* What;
        uint32_t MemoryMB, BusBits;
        BOOL VersionResult;
        DWORD Major;
        uint16_t Score;
        const char* MemoryLine;
    } cases[] = {
        {"Windows 7", 4096, 256, TRUE, 6, 10, "物理显存大小:4096 M\n"},
        {"192-bit bus, 4 GB not corrected", 4096, 192, TRUE, 6, 8, "物理显存大小:4096 M\n"},
        {"192-bit bus, 2 GB corrected", 2048, 192, TRUE, 6, 8, "物理显存大小:2048 M(虚标大小)\t 实际1536 M可用\n"},
        {"Windows XP", 4096, 256, TRUE, 5, 9, "物理显存大小:4096 M\n"},
        {"Windows 10", 4096, 256, TRUE, 10, 10, "物理显存大小:4096 M\n"},
        {"failing version call", 4096, 256, FALSE, 5, 10, "物理显存大小:4096 M\n"},
    };
    for (const auto& c : cases) {
        machine = machine::Machine();
        graphics_boards::Nvidia(machine, 0x1184, "GeForce GTX 770", c.MemoryMB, 1536, c.BusBits);
        machine.Kernel.VersionExResult = c.VersionResult;
        machine.Kernel.VersionExMajor = c.Major;
        EXPECT_EQ(Score(), c.Score) << c.What;
        EXPECT_NE(sim::Output().find(std::string("Kepler-DX11架构显卡\n") + c.MemoryLine), std::string::npos)
            << c.What << ": " << sim::Output();
        EXPECT_EQ(sim::Traced().VersionExCalls, 1) << c.What;
    }
}

TEST_F(Dx9GraphicsTest, SizeTheDriverWithheldComesFromDirectDraw) {
    // The clock query fails, so the driver gives no memory size.
    graphics_boards::Nvidia(machine, 0x1184, "GeForce GTX 770", 2048, 1536, 256);
    machine.NvidiaDriver.ClockStatus = NVAPI_ERROR;
    // DirectDraw has to supply the size the formula uses: with a size of 0 the memory score would
    // be 4 and bring the result down from 10.
    graphics_boards::DirectDrawMemory(machine, 2048 * kMB);
    EXPECT_EQ(Score(), 10);
    EXPECT_NE(sim::Output().find("Kepler-DX11架构显卡\n物理显存大小:2048 M\n"), std::string::npos) << sim::Output();
    EXPECT_EQ(sim::Traced().DirectDrawCreateCalls, 1);
}

// The key is the device ID in four lowercase hex digits. The legacy formula gives 6 for 112
// shaders and does not depend on the Windows version, so the version is not asked for.
TEST_F(Dx9GraphicsTest, NvidiaBoardListedAsLegacy) {
    graphics_boards::Nvidia(machine, 0x0A20, "GeForce GT 220", 1024, 112, 128, 5);
    Install();
    WriteFile("evalPerformance.ini", "[legacyNV]\n0a20=1\n");
    EXPECT_EQ(ScoreDx9Graphics().Score, 6);
    ExpectNothingHeld();
    EXPECT_EQ(sim::Output(),
              "VEN ID: 10de\tDEV ID: 0a20\n"
              "本机为 GeForce GT 220 显卡\n"
              "显存类型GDDR3\t"
              "GXXX-DX10架构显卡\n"
              "物理显存大小:1024 M\n"
              "流处理器数量:112\n"
              "显存位宽:128 位\n");
    EXPECT_EQ(BoardReads(), Reads({"legacyNV|0a20"}));
    EXPECT_EQ(sim::Traced().VersionExCalls, 0);
}

// The score shows which size the formula got. With 400 shaders, 1050 MB gives 9, but on a 192-bit
// bus it is corrected to 768 MB, which is not above 1024 MB and gives 8.
TEST_F(Dx9GraphicsTest, LegacyFormulaSeesTheCorrectedMemory) {
    const struct {
        uint32_t MemoryMB, BusBits;
        uint16_t Score;
        const char* MemoryLine;
    } cases[] = {
        {1050, 192, 8, "物理显存大小:1050 M(虚标大小)\t 实际768 M可用\n"},
        {1050, 256, 9, "物理显存大小:1050 M\n"},
        {4096, 192, 9, "物理显存大小:4096 M\n"},  // 4 GB boards are not corrected on this tier
    };
    for (const auto& c : cases) {
        machine = machine::Machine();
        graphics_boards::Nvidia(machine, 0x0E22, "GeForce GTX 460", c.MemoryMB, 400, c.BusBits);
        Install();
        WriteFile("evalPerformance.ini", "[legacyNV]\n0e22=1\n");
        std::string what = std::to_string(c.MemoryMB) + " MB, " + std::to_string(c.BusBits) + " bits";
        EXPECT_EQ(ScoreDx9Graphics().Score, c.Score) << what;
        ExpectNothingHeld();
        EXPECT_NE(sim::Output().find(std::string("GXXX-DX10架构显卡\n") + c.MemoryLine), std::string::npos)
            << what << ": " << sim::Output();
    }
}

// A 0 counts as not listed. The Kepler formula gives the 112 shaders 5 and the 1024 MB 8, so the
// result is 5. The entry under 10de is there to show that it is not read for a board with shader
// data; as a bound it would have brought the score down to 1.
TEST_F(Dx9GraphicsTest, LegacyValueZeroLeavesTheBoardOnTheKeplerFormula) {
    graphics_boards::Nvidia(machine, 0x0A20, "GeForce GT 220", 1024, 112, 128, 5);
    Install();
    WriteFile("evalPerformance.ini", "[legacyNV]\n0a20=0\n[10de]\n0a20=1\n");
    EXPECT_EQ(ScoreDx9Graphics().Score, 5);
    EXPECT_NE(sim::Output().find("\tKepler-DX11架构显卡\n"), std::string::npos) << sim::Output();
    EXPECT_EQ(BoardReads(), Reads({"legacyNV|0a20"}));
}

// The value 256 has a low byte of 0, so it would select the Kepler formula if the value were cut
// to a byte.
TEST_F(Dx9GraphicsTest, AnyLegacyValueButZeroSelectsTheLegacyFormula) {
    // On the legacy formula this board scores 6; with a value of 0 it stays on the Kepler
    // formula and scores 5 (LegacyValueZeroLeavesTheBoardOnTheKeplerFormula).
    for (const char* value : {"2", "-1", "256"}) {
        machine = machine::Machine();
        graphics_boards::Nvidia(machine, 0x0A20, "GeForce GT 220", 1024, 112, 128, 5);
        Install();
        WriteFile("evalPerformance.ini", std::string("[legacyNV]\n0a20=") + value + "\n");
        EXPECT_EQ(ScoreDx9Graphics().Score, 6) << "legacyNV " << value;
        ExpectNothingHeld();
        EXPECT_NE(sim::Output().find("\tGXXX-DX10架构显卡\n物理显存大小:1024 M\n"), std::string::npos)
            << "legacyNV " << value << ": " << sim::Output();
        EXPECT_EQ(BoardReads(), Reads({"legacyNV|0a20"})) << "legacyNV " << value;
    }
}

// The vendor and device come from Direct3D 9 alone, with no shader count to go with them. By
// memory 1024 MB would give 8, but without an override the bound is 3. The override section of the
// vendor is read and the legacy list is not.
TEST_F(Dx9GraphicsTest, NvidiaBoardWithoutTheDriverIsScoredByItsDirectDrawMemory) {
    machine.D3D9.VendorId = 0x10DE;
    machine.D3D9.DeviceId = 0x0A20;
    graphics_boards::DirectDrawMemory(machine, 1024 * kMB);
    EXPECT_EQ(Score(), 3);
    EXPECT_EQ(sim::Output(),
              "VEN ID: 10de\tDEV ID: 0a20\n"
              "老DX9架构显卡\n"
              "本机物理显存大小:1024 M\n");
    EXPECT_EQ(BoardReads(), Reads({"10de|0a20"}));
}

// The result is the smaller of the memory score and the override, so 9 cannot raise the 8 of 1024
// MB. An override of 0 is a real bound and gives 0, unlike a board without an entry, which is
// bound by 3. If 65537 were cut to 16 bits it would bind at 1 instead of leaving 9.
TEST_F(Dx9GraphicsTest, OverrideBoundsTheMemoryOnlyScoreOfAnNvidiaBoardWithoutShaders) {
    const struct {
        const char* File;  // nullptr: no file
        DWORD Bytes;
        bool DirectDraw;
        uint16_t Score;
    } cases[] = {
        {nullptr, 1024 * kMB, true, 3},
        {"[10de]\n0a20=6\n", 1024 * kMB, true, 6},
        {"[10de]\n0a20=9\n", 1024 * kMB, true, 8},
        {"[10de]\n0a20=65537\n", 2048 * kMB, true, 9},  // the whole value bounds the score
        {"[10de]\n0a20=1\n", 2048 * kMB, true, 1},
        {"[10de]\n0a20=0\n", 2048 * kMB, true, 0},
        {"[10de]\n0a20=9\n", 0, false, 3},  // no DirectDraw: size 0
    };
    for (const auto& c : cases) {
        machine = machine::Machine();
        machine.D3D9.VendorId = 0x10DE;
        machine.D3D9.DeviceId = 0x0A20;
        if (c.DirectDraw) graphics_boards::DirectDrawMemory(machine, c.Bytes);
        Install();
        // Cases without a file must not find one left by an earlier run; a failing remove means
        // there was none.
        std::remove("evalPerformance.ini");
        if (c.File != nullptr) WriteFile("evalPerformance.ini", c.File);
        EXPECT_EQ(ScoreDx9Graphics().Score, c.Score) << (c.File ? c.File : "no file");
        ExpectNothingHeld();
    }
    // This looks at the output of the last case in the table, so the case without DirectDraw has
    // to stay last.
    EXPECT_NE(sim::Output().find("本机物理显存大小:0 M\n"), std::string::npos) << sim::Output();
}

// The 20 units are printed as 1280 shaders, 64 for each. That is a shader score of 9, the two high
// clocks make it 10, and the memory score of 12 leaves it there. The rated memory clock in the
// printout is four times the real one. The override file is not read for a board that GINF
// describes.
TEST_F(Dx9GraphicsTest, AmdGcnBoard) {
    graphics_boards::Amd(machine, 0x6798, true, 20, 2048, 256, 1000, 1250);
    EXPECT_EQ(Score(), 10);
    EXPECT_EQ(sim::Output(),
              "VEN ID: 1002\tDEV ID: 6798\n"
              "该卡为AMD显卡，已安装13.12或更新的驱动\n当前GINF版本: 10000\t"
              "该卡为7系列GCN架构显卡\n流处理器数量: 1280\t CU:20组\n"
              "物理显存大小: 2048 MB\n"
              "显存位宽: 256 位\n"
              "GPU时钟频率: 1000 MHz\n"
              "显存时钟频率: 1250 MHz\t 包装盒标称频率:5000 Mhz \n显存类型:GDDR 5\n");
    EXPECT_EQ(BoardReads(), Reads({}));
    EXPECT_EQ(sim::Traced().DirectDrawCreateCalls, 0);
}

// In this series a unit counts for 80 shaders, so 10 units make 800. They score 7 with clocks that
// change nothing, and 1024 MB scores 7 as well.
TEST_F(Dx9GraphicsTest, AmdFiveAndSixSeriesBoard) {
    graphics_boards::Amd(machine, 0x6739, false, 10, 1024, 128, 850, 1000);
    EXPECT_EQ(Score(), 7);
    EXPECT_EQ(sim::Output(),
              "VEN ID: 1002\tDEV ID: 6739\n"
              "该卡为AMD显卡，已安装13.12或更新的驱动\n当前GINF版本: 10000\t"
              "该卡为5、6系列AMD显卡\n流处理器数量: 800\tSIMD:10组\n"
              "物理显存大小: 1024 MB\n"
              "显存位宽: 128 位\n"
              "GPU时钟频率: 850 MHz\n"
              "显存时钟频率: 1000 MHz\t 包装盒标称频率:4000 Mhz \n显存类型:GDDR 5\n");
    EXPECT_EQ(BoardReads(), Reads({}));
}

// By memory 2048 MB would give 9; without an override the bound for this vendor is 4, one more
// than for the boards under 10de.
TEST_F(Dx9GraphicsTest, AmdBoardWithoutGinfIsScoredByItsDirectDrawMemory) {
    graphics_boards::AmdWithoutGinf(machine, 0x9460);
    graphics_boards::DirectDrawMemory(machine, 2048 * kMB);
    EXPECT_EQ(Score(), 4);
    EXPECT_EQ(sim::Output(),
              "VEN ID: 1002\tDEV ID: 9460\n"
              "GpuInfo Not Supported!\n"
              "加载AMD GINF失败，可能是5系列之前的ATI显卡或者驱动版本低于13.12\n将采用老方法对显卡评分\n"
              "本机物理显存大小:2048 M\n");
    EXPECT_EQ(BoardReads(), Reads({"1002|9460"}));
}

// Either side can decide: 512 MB gives 7 under a bound of 12 and 100 MB gives 3 under a bound of
// 9, while a bound of 2 holds down the 9 of 2048 MB.
TEST_F(Dx9GraphicsTest, OverrideBoundsTheMemoryOnlyScoreOfAnAmdBoardWithoutGinf) {
    const struct {
        const char* File;
        DWORD Bytes;
        uint16_t Score;
    } cases[] = {
        {"[1002]\n9460=9\n", 2048 * kMB, 9},
        {"[1002]\n9460=12\n", 512 * kMB, 7},
        {"[1002]\n9460=2\n", 2048 * kMB, 2},
        {"[1002]\n9460=9\n", 100 * kMB, 3},
    };
    for (const auto& c : cases) {
        machine = machine::Machine();
        graphics_boards::AmdWithoutGinf(machine, 0x9460);
        graphics_boards::DirectDrawMemory(machine, c.Bytes);
        Install();
        WriteFile("evalPerformance.ini", c.File);
        EXPECT_EQ(ScoreDx9Graphics().Score, c.Score) << c.File << " with " << c.Bytes / kMB << " MB";
        ExpectNothingHeld();
    }
}

// Here the override is the score itself, not a bound on a memory score; it is 2 without an entry
// and at most 12. The value is cut to 16 bits before the limit applies: 65537 becomes 1 and 65548
// becomes 12. The value 263 is 256 + 7, so a cut to one byte would give 7, but as a 16-bit value
// it is above the limit and gives 12.
TEST_F(Dx9GraphicsTest, IntelBoardScoresTheOverrideValue) {
    const struct {
        const char* File;  // nullptr: no file
        uint16_t Score;
    } cases[] = {
        {nullptr, 2},
        {"[8086]\n0166=7\n", 7},
        {"[8086]\n0166=20\n", 12},
        {"[8086]\n0166=0\n", 0},
        {"[8086]\n0166=65537\n", 1},  // low 16 bits
        {"[8086]\n0166=65548\n", 12},
        {"[8086]\n0166=263\n", 12},  // its high byte counts too
    };
    for (const auto& c : cases) {
        machine = machine::Machine();
        machine.D3D9.VendorId = 0x8086;
        machine.D3D9.DeviceId = 0x0166;
        Install();
        std::remove("evalPerformance.ini");
        if (c.File != nullptr) WriteFile("evalPerformance.ini", c.File);
        std::string what = c.File ? c.File : "no file";
        EXPECT_EQ(ScoreDx9Graphics().Score, c.Score) << what;
        ExpectNothingHeld();
        EXPECT_EQ(sim::Output(), "VEN ID: 8086\tDEV ID: 0166\n本机为intel集成显卡\n") << what;
        EXPECT_EQ(BoardReads(), Reads({"8086|0166"})) << what;
    }
}

}  // namespace
