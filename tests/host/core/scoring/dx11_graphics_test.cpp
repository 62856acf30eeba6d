// The DX11 graphics score: each vendor's tables, the DX11 gates that refuse a board, and the whole
// scoring of boards of every kind.
#include <cstdio>
#include <cstring>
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

// Checks the DX11 graphics score from the single formulas up to the whole scorer. The first tests
// feed hand-made GraphicsFacts to the score tables and the gates. The later ones describe a board
// in the simulated machine, run ScoreDx11Graphics and compare the score, the printed report, the
// override entries read and the DirectDraw calls. A board is identified and its facts are
// collected and corrected before a gate can refuse it with 0; only then does a table give the
// score. The message constants are the texts expected from the gates and from the driver
// detection.
const std::string kTooLittleMemory = "显存不足1G，多数DX11游戏会发生爆显存导致FPS不稳定\n";
const std::string kSlowMemory = "未配备800Mhz以上的GDDR3显存，是不达DX11游戏的最低要求的\n";
const std::string kNvidiaNarrowBus = "64位显卡，是不能用来玩游戏的\n";
const std::string kAmdNarrowBus = "64位显卡，或者APU未配备双通道内存，是不能用来玩游戏的\n";
const std::string kGinfMissing =
    "GpuInfo Not Supported!\n"
    "加载AMD GINF失败，可能是5系列之前的ATI显卡或者驱动版本低于13.12\n将采用老方法对显卡评分\n";
// Ends in a tab and not in a line break, because the series of the board is printed on the same
// line.
const std::string kGinfHeader = "该卡为AMD显卡，已安装13.12或更新的驱动\n当前GINF版本: 10000\t";

// Builds the input of the formulas directly; a field that has no parameter stays 0. The memory
// clock comes last and may be left out, since the Nvidia formulas are tested without it.
GraphicsFacts Facts(uint16_t m, uint16_t s, uint8_t advanced, uint16_t b, uint16_t memoryMHz = 0) {
    GraphicsFacts facts = {};
    facts.MemoryMB = m;
    facts.ShaderCount = s;
    facts.AdvancedBoard = advanced;
    facts.MemoryClockMHz = memoryMHz;
    facts.BusWidthBits = b;
    return facts;
}

// Labels a failing row. to_string prints the 8-bit flag as a number, whereas streaming it directly
// would print a character.
std::string Describe(const GraphicsFacts& f) {
    return "m " + std::to_string(f.MemoryMB) + ", s " + std::to_string(f.ShaderCount) + ", advanced " +
           std::to_string(f.AdvancedBoard) + ", b " + std::to_string(f.BusWidthBits) + ", memory " +
           std::to_string(f.MemoryClockMHz) + " MHz";
}

struct FactsCase {
    GraphicsFacts Facts;
    uint16_t Score;
};

// The tables themselves.

TEST(Dx11LegacyNvidiaScore, FollowsTheShaderBands) {
    // Bands start at 192, 350 and 400 shaders and give 1, 2 and 3. The top band also needs more
    // than 1024 MB: 400 shaders score 2 with 1024 MB and 3 with 1025.
    const FactsCase cases[] = {
        {Facts(1024, 0, 1, 256), 0},    {Facts(4096, 191, 1, 256), 0},  {Facts(1000, 192, 1, 128), 1},
        {Facts(4096, 349, 1, 256), 1},  {Facts(1000, 350, 1, 128), 2},  {Facts(4096, 399, 1, 256), 2},
        {Facts(1024, 400, 1, 256), 2},  {Facts(1025, 400, 1, 256), 3},  {Facts(4096, 65535, 1, 64), 3},
    };
    for (const FactsCase& c : cases) EXPECT_EQ(Dx11LegacyNvidiaScore(c.Facts), c.Score) << Describe(c.Facts);
}

TEST(Dx11KeplerMaxwellScore, BaseScoreFollowsTheShaderAndMemoryBands) {
    // Rows sit on both sides of each limit. From 960 to 1343 shaders the score is 2 up to 2048 MB,
    // 3 up to 5120 MB and 4 above. From 1536 to 2047 it jumps from 3 to 7, but only with more than
    // 2048 MB and a bus wider than 192 bits. From 2048 shaders on memory no longer matters, with
    // 8, and 9 from 2500.
    const FactsCase cases[] = {
        {Facts(8192, 511, 1, 384), 0},   {Facts(1000, 512, 1, 128), 1},   {Facts(8192, 767, 1, 384), 1},
        {Facts(1024, 768, 1, 256), 1},   {Facts(1025, 768, 1, 256), 2},   {Facts(2048, 959, 1, 256), 2},
        {Facts(2048, 960, 1, 256), 2},   {Facts(2049, 960, 1, 256), 3},   {Facts(5120, 1343, 1, 256), 3},
        {Facts(5121, 1343, 1, 256), 4},  {Facts(2048, 1344, 1, 256), 3},  {Facts(2049, 1535, 1, 128), 4},
        {Facts(2048, 1536, 1, 256), 3},  {Facts(2049, 1536, 1, 193), 7},  {Facts(4096, 1536, 1, 192), 3},
        {Facts(4096, 2047, 1, 256), 7},  {Facts(1000, 2048, 1, 128), 8},  {Facts(1000, 2499, 1, 128), 8},
        {Facts(1000, 2500, 1, 128), 9},  {Facts(1000, 65535, 1, 128), 9},
    };
    for (const FactsCase& c : cases) EXPECT_EQ(Dx11KeplerMaxwellBaseScore(c.Facts), c.Score) << Describe(c.Facts);
}

TEST(Dx11KeplerMaxwellScore, MaxwellBoardsGainAPointAndNarrowBusesStopAtFour) {
    // The Maxwell point is added before the limit for a bus below 256 bits is applied: 2048
    // shaders on 192 bits give 8 + 1 = 9 and are then cut to 4. A bus of 255 bits already counts
    // as narrow. Scores of 4 or less pass the limit unchanged, as with 0 + 1 = 1 for 511 shaders.
    const struct {
        GraphicsFacts Facts;
        bool Maxwell;
        uint16_t Score;
    } cases[] = {
        {Facts(4096, 1536, 1, 256), false, 7}, {Facts(4096, 1536, 1, 256), true, 8},
        {Facts(4096, 2048, 1, 256), true, 9},  {Facts(3072, 2048, 1, 192), true, 4},
        {Facts(3072, 2048, 1, 255), false, 4}, {Facts(3072, 2500, 1, 256), true, 10},
        {Facts(3072, 2500, 1, 384), false, 9}, {Facts(2049, 1344, 1, 128), true, 4},
        {Facts(2048, 1344, 1, 128), true, 4},  {Facts(2048, 960, 1, 128), false, 2},
        {Facts(3072, 1664, 1, 192), true, 4},  {Facts(1000, 511, 1, 128), true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dx11KeplerMaxwellScore(c.Facts, c.Maxwell), c.Score)
            << Describe(c.Facts) << (c.Maxwell ? ", Maxwell" : ", Kepler");
}

TEST(Dx11AmdScore, FollowsTheGcnAndTheFiveAndSixSeriesTables) {
    // The AdvancedBoard flag chooses the table. With it set, even 599 shaders score 1 and 2600
    // reach 7; without it, scoring starts at 790 shaders and ends at 3. Memory decides within some
    // bands: 1800 shaders with 4096 MB give 5, while 2599 with 4097 MB give 6. The memory clock
    // given in the first two rows has no effect here.
    const FactsCase cases[] = {
        {Facts(8192, 599, 1, 256, 1500), 1},   {Facts(768, 600, 1, 128, 800), 2},    {Facts(8192, 799, 1, 256), 2},
        {Facts(1024, 800, 1, 256), 2},         {Facts(1025, 1199, 1, 256), 3},       {Facts(2048, 1200, 1, 256), 4},
        {Facts(2049, 1599, 1, 256), 5},        {Facts(768, 1600, 1, 256), 5},        {Facts(768, 1799, 1, 256), 5},
        {Facts(4096, 1800, 1, 256), 5},        {Facts(4097, 2599, 1, 256), 6},       {Facts(768, 2600, 1, 256), 7},
        {Facts(8192, 789, 0, 256), 0},         {Facts(768, 790, 0, 128), 1},         {Facts(8192, 999, 0, 256), 1},
        {Facts(768, 1000, 0, 128), 2},         {Facts(8192, 1399, 0, 256), 2},       {Facts(1024, 1400, 0, 256), 2},
        {Facts(1025, 1400, 0, 256), 3},        {Facts(8192, 65535, 0, 256), 3},
    };
    for (const FactsCase& c : cases) EXPECT_EQ(Dx11AmdScore(c.Facts), c.Score) << Describe(c.Facts);
}

TEST(Dx11AmdFallbackScore, OverrideValueLessSixBoundedByTheVideoMemory) {
    // Below 1024 MB the result is 0 whatever the value is. From there on 7 gives 1 and 9 gives 3,
    // and 0xFFFFFFFF is held at 3 too. Values under 6 must give 0; an unchecked unsigned
    // subtraction would wrap to a huge number.
    const struct {
        uint32_t Value;
        uint16_t VideoMemoryMB;
        uint16_t Score;
    } cases[] = {
        {9, 2048, 3}, {7, 2048, 1}, {12, 512, 0}, {5, 2048, 0}, {4, 4096, 0},         {6, 1024, 0},
        {9, 1024, 3}, {9, 1023, 0}, {8, 1, 0},    {0, 0, 0},    {0xFFFFFFFF, 1024, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dx11AmdFallbackScore(c.Value, c.VideoMemoryMB), c.Score)
            << "value " << c.Value << ", " << c.VideoMemoryMB << " MB";
}

TEST(IsKeplerClassDevice, OnlyDeviceKeysStartingWithTwoOnes) {
    // The position matters: "1011" and "0110" contain two ones but do not start with them.
    const struct {
        const char* DeviceKey;
        bool Kepler;
    } cases[] = {{"1180", true}, {"1100", true},  {"11ff", true},  {"13c2", false},
                 {"1011", false}, {"0110", false}, {"0fc6", false}, {"17c8", false}};
    for (const auto& c : cases) {
        AdapterIdentity identity = {};
        identity.VendorId = 0x10DE;
        std::strcpy(identity.VendorKey, "10de");
        std::strcpy(identity.DeviceKey, c.DeviceKey);
        EXPECT_EQ(IsKeplerClassDevice(identity), c.Kepler) << c.DeviceKey;
    }
}

class Dx11GateTest : public SimTest {};

TEST_F(Dx11GateTest, NvidiaGatePrintsEveryShortfallInOrder) {
    // The gate does not stop at the first shortfall, so one board can collect up to three
    // messages, in the order memory size, memory type, bus. The limits themselves pass: 1000 MB
    // and 128 bits are accepted, 999 and 127 are not. For these boards AdvancedBoard stands for
    // the memory type, so a 0 brings the message about slow memory.
    const struct {
        GraphicsFacts Facts;
        bool Passes;
        std::string Output;
    } cases[] = {
        {Facts(1000, 1536, 1, 128), true, ""},
        {Facts(4096, 1536, 1, 384), true, ""},
        {Facts(999, 1536, 1, 128), false, kTooLittleMemory},
        {Facts(1000, 1536, 0, 128), false, kSlowMemory},
        {Facts(1000, 1536, 1, 127), false, kNvidiaNarrowBus},
        {Facts(4096, 1536, 1, 64), false, kNvidiaNarrowBus},
        {Facts(999, 1536, 0, 256), false, kTooLittleMemory + kSlowMemory},
        {Facts(0, 0, 0, 0), false, kTooLittleMemory + kSlowMemory + kNvidiaNarrowBus},
    };
    for (const auto& c : cases) {
        // Needed before each row, because the whole output is compared and must not contain
        // messages of the row before.
        Install();
        EXPECT_EQ(PassesDx11NvidiaGate(c.Facts), c.Passes) << Describe(c.Facts);
        EXPECT_EQ(sim::Output(), c.Output) << Describe(c.Facts);
    }
}

TEST_F(Dx11GateTest, AmdGatePrintsEveryShortfallInOrder) {
    // Memory has to reach 768 MB and its clock 800 MHz. Speed is judged by the clock and not by
    // AdvancedBoard, so the row with a 0 there passes. A width of 64 bits is refused while 32 and
    // 96 pass in these rows. The bus message comes before the one about slow memory, the reverse
    // of the Nvidia gate.
    const struct {
        GraphicsFacts Facts;
        bool Passes;
        std::string Output;
    } cases[] = {
        {Facts(768, 1280, 1, 128, 800), true, ""},
        {Facts(768, 1280, 1, 32, 800), true, ""},
        {Facts(768, 1280, 0, 96, 800), true, ""},
        {Facts(767, 1280, 1, 128, 800), false, kTooLittleMemory},
        {Facts(768, 1280, 1, 64, 1500), false, kAmdNarrowBus},
        {Facts(768, 1280, 1, 128, 799), false, kSlowMemory},
        {Facts(0, 1280, 1, 128, 1500), false, kTooLittleMemory},
        {Facts(512, 80, 0, 64, 700), false, kTooLittleMemory + kAmdNarrowBus + kSlowMemory},
    };
    for (const auto& c : cases) {
        Install();
        EXPECT_EQ(PassesDx11AmdGate(c.Facts), c.Passes) << Describe(c.Facts);
        EXPECT_EQ(sim::Output(), c.Output) << Describe(c.Facts);
    }
}

// The whole scorer over simulated boards.

class Dx11GraphicsTest : public SimTest {
protected:
    // Installs the machine and scores it; every object and library is released afterwards.
    uint16_t Score() {
        // Tests that need evalPerformance.ini cannot use this helper: they write the file between
        // Install and the scorer and so repeat the steps themselves.
        Install();
        uint16_t score = ScoreDx11Graphics().Score;
        ExpectNothingHeld();
        return score;
    }
};

TEST_F(Dx11GraphicsTest, NvidiaKeplerClassBoard) {
    // 1536 shaders with 4096 MB on 256 bits reach the 7 of the base table, and a Kepler board gets
    // no extra point.
    graphics_boards::Nvidia(machine, 0x1180, "GeForce GTX 680", 4096, 1536, 256);
    EXPECT_EQ(Score(), 7);
    EXPECT_EQ(sim::Output(),
              "VEN ID: 10de\tDEV ID: 1180\n"
              "本机为 GeForce GTX 680 显卡\n"
              "显存类型GDDR5\t"
              "Kepler架构显卡\n"
              "物理显存大小:4096 M\n"
              "流处理器数量:1536\n"
              "显存位宽:256 位\n");
    // The legacy list is looked up once even for a board that is not in it.
    EXPECT_EQ(BoardReads(), Reads({"legacyNV|1180"}));
}

TEST_F(Dx11GraphicsTest, NvidiaDeviceGradedAsA192BitBoard) {
    // The driver reports 4096 MB and 256 bits, but this device is graded with 3072 MB and 192
    // bits. On that bus 1664 shaders score only 3, and the Maxwell point makes it 4; the
    // uncorrected facts would give 7 + 1 = 8.
    graphics_boards::Nvidia(machine, 0x13C2, "GeForce GTX 970", 4096, 1664, 256);
    EXPECT_EQ(Score(), 4);
    EXPECT_EQ(sim::Output(),
              "VEN ID: 10de\tDEV ID: 13c2\n"
              "本机为 GeForce GTX 970 显卡\n"
              "显存类型GDDR5\t"
              "Maxwell架构显卡\n"
              "物理显存大小:4096 M(虚标大小)\t 实际3072 M可用\n"
              "流处理器数量:1664\n"
              "显存位宽:192 位\n");
    EXPECT_EQ(BoardReads(), Reads({"legacyNV|13c2"}));
}

TEST_F(Dx11GraphicsTest, NvidiaBoardsByClassShadersMemoryAndBus) {
    // The rows follow the formulas through the whole scorer: 2048 shaders of the Maxwell class
    // give 8 + 1 = 9 on 256 bits and 4 on 192 bits, and 3072 shaders give 9 + 1 = 10. The first
    // row stays at 3 because 2048 MB is not more than 2048.
    const struct {
        DWORD DeviceId;
        uint32_t Shaders, MemoryMB, BusBits;
        const char* ClassLine;
        uint16_t Score;
    } cases[] = {
        {0x1180, 1536, 2048, 256, "Kepler架构显卡\n", 3},
        {0x1180, 1536, 4096, 192, "Kepler架构显卡\n", 3},   // 4 GB corrected to 3072 on this tier
        {0x13C0, 2048, 4096, 256, "Maxwell架构显卡\n", 9},
        {0x13C0, 2048, 4096, 192, "Maxwell架构显卡\n", 4},
        {0x17C8, 3072, 12288, 384, "Maxwell架构显卡\n", 10},
        {0x1187, 1152, 2048, 256, "Kepler架构显卡\n", 2},
        {0x13C0, 2048, 999, 256, "Maxwell架构显卡\n", 0},   // fails the memory gate
    };
    for (const auto& c : cases) {
        machine = machine::Machine();
        graphics_boards::Nvidia(machine, c.DeviceId, "GeForce", c.MemoryMB, c.Shaders, c.BusBits);
        // to_string writes the device id in decimal, so 0x1180 appears as 4480 in a failure
        // message.
        std::string what = std::to_string(c.DeviceId) + ": " + std::to_string(c.Shaders) + " shaders, " +
                           std::to_string(c.MemoryMB) + " MB, " + std::to_string(c.BusBits) + " bits";
        EXPECT_EQ(Score(), c.Score) << what;
        // The tab in front and the memory label behind pin the class line to its place, between
        // the memory type and the size.
        EXPECT_NE(sim::Output().find(std::string("\t") + c.ClassLine + "物理显存大小:"), std::string::npos)
            << what << ": " << sim::Output();
    }
}

TEST_F(Dx11GraphicsTest, NvidiaBoardFallingShortOfTheTier) {
    // The last argument makes the memory GDDR3; the calls without it get GDDR5. Together with 512
    // MB and 64 bits it fails all three checks of the gate.
    graphics_boards::Nvidia(machine, 0x1381, "GeForce GT 730", 512, 640, 64, 5);
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(sim::Output(),
              "VEN ID: 10de\tDEV ID: 1381\n"
              "本机为 GeForce GT 730 显卡\n"
              "显存类型GDDR3\t"
              "Maxwell架构显卡\n"
              "物理显存大小:512 M\n"
              "流处理器数量:640\n"
              "显存位宽:64 位\n" +
                  kTooLittleMemory + kSlowMemory + kNvidiaNarrowBus);
}

TEST_F(Dx11GraphicsTest, NvidiaBoardListedAsLegacy) {
    graphics_boards::Nvidia(machine, 0x0E22, "GeForce GTX 460", 1025, 400, 256);
    Install();
    // Lists the device as legacy, which replaces the class that its id would lead to. With 1025 MB
    // and 400 shaders the board just reaches the top band of the legacy table.
    WriteFile("evalPerformance.ini", "[legacyNV]\n0e22=1\n");
    EXPECT_EQ(ScoreDx11Graphics().Score, 3);
    ExpectNothingHeld();
    EXPECT_EQ(sim::Output(),
              "VEN ID: 10de\tDEV ID: 0e22\n"
              "本机为 GeForce GTX 460 显卡\n"
              "显存类型GDDR5\t"
              "老GXXX架构显卡\n"
              "物理显存大小:1025 M\n"
              "流处理器数量:400\n"
              "显存位宽:256 位\n");
    EXPECT_EQ(BoardReads(), Reads({"legacyNV|0e22"}));
}

TEST_F(Dx11GraphicsTest, LegacyBoardsAreCorrectedWithoutTheFourGigabyteBand) {
    // On 192 bits, 1025 MB is corrected to 768, which then fails the 1000 MB gate. 4096 MB on the
    // same bus stays as it is and scores 3, whereas a Kepler board of that size and width is
    // corrected to 3072 MB.
    const struct {
        uint32_t MemoryMB, BusBits;
        uint16_t Score;
        std::string Tail;  // after the class line
    } cases[] = {
        {1024, 256, 2, "物理显存大小:1024 M\n流处理器数量:400\n显存位宽:256 位\n"},
        {1025, 192, 0, "物理显存大小:1025 M(虚标大小)\t 实际768 M可用\n流处理器数量:400\n显存位宽:192 位\n" +
                           kTooLittleMemory},
        {4096, 192, 3, "物理显存大小:4096 M\n流处理器数量:400\n显存位宽:192 位\n"},
    };
    for (const auto& c : cases) {
        machine = machine::Machine();
        graphics_boards::Nvidia(machine, 0x0E22, "GeForce GTX 460", c.MemoryMB, 400, c.BusBits);
        Install();
        WriteFile("evalPerformance.ini", "[legacyNV]\n0e22=1\n");
        std::string what = std::to_string(c.MemoryMB) + " MB, " + std::to_string(c.BusBits) + " bits";
        EXPECT_EQ(ScoreDx11Graphics().Score, c.Score) << what;
        ExpectNothingHeld();
        const std::string& output = sim::Output();
        const std::string classLine = "老GXXX架构显卡\n";
        size_t at = output.find(classLine);
        // Has to end the test on failure: adding the length to npos would wrap, and substr would
        // start at a meaningless place.
        ASSERT_NE(at, std::string::npos) << what << ": " << output;
        EXPECT_EQ(output.substr(at + classLine.size()), c.Tail) << what;
    }
}

TEST_F(Dx11GraphicsTest, NvidiaBoardWithoutTheDriverDoesNotReachTheTier) {
    // Only the Direct3D identity is set and no Nvidia driver is described, so shaders and bus are
    // unknown. The 2048 MB from DirectDraw would be enough for the gate, which shows that the
    // score 0 does not come from the memory size.
    machine.D3D9.VendorId = 0x10DE;
    machine.D3D9.DeviceId = 0x0A20;
    graphics_boards::DirectDrawMemory(machine, 2048 * kMB);
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(sim::Output(), "VEN ID: 10de\tDEV ID: 0a20\n老DX9架构显卡\n");
    EXPECT_EQ(BoardReads(), Reads({}));
    EXPECT_EQ(sim::Traced().DirectDrawCreateCalls, 1);
}

TEST_F(Dx11GraphicsTest, SizeTheDriverWithheldComesFromDirectDraw) {
    // The clock query fails, so the driver's 2048 MB never reach the facts; the tier sees
    // DirectDraw's size instead, corrected and gated like any other.
    const struct {
        bool DirectDraw;
        // 4032 MB is the largest multiple of 64 MB whose byte count fits a DWORD, as 4096 MB is 2
        // to the power of 32. Being a multiple, it passes the rounding unchanged and reaches the
        // correction as 4032.
        DWORD Bytes;
        uint32_t BusBits;
        uint16_t Score;
        std::string Tail;  // after the class line
    } cases[] = {
        {true, 3072 * kMB, 256, 7, "物理显存大小:3072 M\n流处理器数量:1536\n显存位宽:256 位\n"},
        {true, 4032 * kMB, 192, 3,
         "物理显存大小:4032 M(虚标大小)\t 实际3072 M可用\n流处理器数量:1536\n显存位宽:192 位\n"},
        {false, 0, 256, 0, "物理显存大小:0 M\n流处理器数量:1536\n显存位宽:256 位\n" + kTooLittleMemory},
    };
    for (const auto& c : cases) {
        machine = machine::Machine();
        graphics_boards::Nvidia(machine, 0x1180, "GeForce GTX 680", 2048, 1536, c.BusBits);
        // With the driver's own 2048 MB this board would score 3 on 256 bits; the 7 in the first
        // row can only come from DirectDraw's 3072 MB.
        machine.NvidiaDriver.ClockStatus = NVAPI_ERROR;
        if (c.DirectDraw) graphics_boards::DirectDrawMemory(machine, c.Bytes);
        std::string what = (c.DirectDraw ? std::to_string(c.Bytes / kMB) + " MB" : std::string("no DirectDraw")) +
                           ", " + std::to_string(c.BusBits) + " bits";
        EXPECT_EQ(Score(), c.Score) << what;
        const std::string& output = sim::Output();
        const std::string classLine = "\tKepler架构显卡\n";
        size_t at = output.find(classLine);
        ASSERT_NE(at, std::string::npos) << what << ": " << output;
        EXPECT_EQ(output.substr(at + classLine.size()), c.Tail) << what;
        EXPECT_EQ(sim::Traced().DirectDrawCreateCalls, c.DirectDraw ? 1 : 0) << what;
    }
}

TEST_F(Dx11GraphicsTest, AnyLegacyValueButZeroSelectsTheLegacyTable) {
    // On the legacy table this board scores 3; as a Maxwell-class board only 1.
    const struct {
        // "256" has a zero low byte, so keeping only 8 bits of the value would turn it into the
        // unlisted case. "-1" shows that the sign does not matter either.
        const char* Value;
        const char* ClassLine;
        uint16_t Score;
    } cases[] = {
        {"2", "老GXXX架构显卡\n", 3},
        {"-1", "老GXXX架构显卡\n", 3},
        {"256", "老GXXX架构显卡\n", 3},
        {"0", "Maxwell架构显卡\n", 1},
    };
    for (const auto& c : cases) {
        machine = machine::Machine();
        graphics_boards::Nvidia(machine, 0x0E22, "GeForce GTX 460", 1025, 400, 256);
        Install();
        WriteFile("evalPerformance.ini", std::string("[legacyNV]\n0e22=") + c.Value + "\n");
        EXPECT_EQ(ScoreDx11Graphics().Score, c.Score) << "legacyNV " << c.Value;
        ExpectNothingHeld();
        EXPECT_NE(sim::Output().find(std::string("\t") + c.ClassLine + "物理显存大小:1025 M\n"), std::string::npos)
            << "legacyNV " << c.Value << ": " << sim::Output();
        EXPECT_EQ(BoardReads(), Reads({"legacyNV|0e22"})) << "legacyNV " << c.Value;
    }
}

TEST_F(Dx11GraphicsTest, AmdGcnBoard) {
    // 32 units of 64 shaders make 2048, which with 3072 MB falls into the band that gives 5. The
    // printed box clock is four times the memory clock: 1500 * 4 = 6000.
    graphics_boards::Amd(machine, 0x6798, true, 32, 3072, 384, 1050, 1500);
    EXPECT_EQ(Score(), 5);
    EXPECT_EQ(sim::Output(),
              "VEN ID: 1002\tDEV ID: 6798\n" + kGinfHeader +
                  "该卡为7系列GCN架构显卡\n流处理器数量: 2048\t CU:32组\n"
                  "物理显存大小: 3072 MB\n"
                  "显存位宽: 384 位\n"
                  "GPU时钟频率: 1050 MHz\n"
                  "显存时钟频率: 1500 MHz\t 包装盒标称频率:6000 Mhz \n显存类型:GDDR 5\n");
    EXPECT_EQ(BoardReads(), Reads({}));
    // The driver interface delivered a size, so DirectDraw must not be asked.
    EXPECT_EQ(sim::Traced().DirectDrawCreateCalls, 0);
}

TEST_F(Dx11GraphicsTest, AmdFiveAndSixSeriesBoard) {
    // In this series a unit counts 80 shaders, so 20 units make 1600. That is above the 1400 of
    // the top band, and 2048 MB is above its 1024 MB limit, hence 3.
    graphics_boards::Amd(machine, 0x6718, false, 20, 2048, 256, 880, 1200);
    EXPECT_EQ(Score(), 3);
    EXPECT_EQ(sim::Output(),
              "VEN ID: 1002\tDEV ID: 6718\n" + kGinfHeader +
                  "该卡为5、6系列AMD显卡\n流处理器数量: 1600\tSIMD:20组\n"
                  "物理显存大小: 2048 MB\n"
                  "显存位宽: 256 位\n"
                  "GPU时钟频率: 880 MHz\n"
                  "显存时钟频率: 1200 MHz\t 包装盒标称频率:4800 Mhz \n显存类型:GDDR 5\n");
    EXPECT_EQ(BoardReads(), Reads({}));
}

TEST_F(Dx11GraphicsTest, AmdBoardFallingShortOfTheTier) {
    // One unit of 80 shaders with 512 MB, 64 bits and 700 MHz misses every limit of the gate. The
    // report is printed in full before the three messages.
    graphics_boards::Amd(machine, 0x68F9, false, 1, 512, 64, 650, 700);
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(sim::Output(),
              "VEN ID: 1002\tDEV ID: 68f9\n" + kGinfHeader +
                  "该卡为5、6系列AMD显卡\n流处理器数量: 80\tSIMD:1组\n"
                  "物理显存大小: 512 MB\n"
                  "显存位宽: 64 位\n"
                  "GPU时钟频率: 650 MHz\n"
                  "显存时钟频率: 700 MHz\t 包装盒标称频率:2800 Mhz \n显存类型:DDR 3\n" +
                  kTooLittleMemory + kAmdNarrowBus + kSlowMemory);
}

TEST_F(Dx11GraphicsTest, AmdBoardWhoseMemorySizeWasNotReportedFailsTheMemoryGate) {
    graphics_boards::Amd(machine, 0x6798, true, 32, 3072, 384, 1050, 1500);
    // Comes after Amd because it replaces part of the board set up there, making the size query
    // fail.
    graphics_boards::Ginf(machine, 1, 0, E_FAIL);
    graphics_boards::DirectDrawMemory(machine, 3072 * kMB);
    EXPECT_EQ(Score(), 0);
    const std::string& output = sim::Output();
    // Compares only the end of the output: the memory message must be the last one, with no
    // further shortfall after it.
    EXPECT_EQ(output.substr(output.size() - kTooLittleMemory.size()), kTooLittleMemory) << output;
    // DirectDraw could have supplied 3072 MB, but once the driver interface is present its missing
    // size is not filled in from there.
    EXPECT_EQ(sim::Traced().DirectDrawCreateCalls, 0);
}

TEST_F(Dx11GraphicsTest, AmdBoardWithoutGinfAndNoOverride) {
    graphics_boards::AmdWithoutGinf(machine, 0x9460);
    graphics_boards::DirectDrawMemory(machine, 2048 * kMB);
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(sim::Output(), "VEN ID: 1002\tDEV ID: 9460\n" + kGinfMissing + "本机为ATI显卡\t");
    // The override is looked up under the vendor id as section and the device id as entry; finding
    // none leaves the score at 0.
    EXPECT_EQ(BoardReads(), Reads({"1002|9460"}));
    EXPECT_EQ(sim::Traced().DirectDrawCreateCalls, 1);
}

TEST_F(Dx11GraphicsTest, AmdBoardWithoutGinfTakesTheOverrideValueLessSix) {
    const struct {
        const char* Value;
        DWORD Bytes;
        uint16_t Score;
    } cases[] = {{"9", 2048 * kMB, 3}, {"7", 2048 * kMB, 1}, {"12", 512 * kMB, 0}, {"5", 2048 * kMB, 0},
                 {"9", 1000 * kMB, 3}, {"9", 960 * kMB, 0}};
    for (const auto& c : cases) {
        machine = machine::Machine();
        graphics_boards::AmdWithoutGinf(machine, 0x9460);
        graphics_boards::DirectDrawMemory(machine, c.Bytes);
        Install();
        WriteFile("evalPerformance.ini", std::string("[1002]\n9460=") + c.Value + "\n");
        EXPECT_EQ(ScoreDx11Graphics().Score, c.Score) << "value " << c.Value << ", " << c.Bytes / kMB << " MB";
        ExpectNothingHeld();
    }
}

TEST_F(Dx11GraphicsTest, IntelBoardScoresZeroWithoutAskingTheOverrideFile) {
    machine.D3D9.VendorId = 0x8086;
    machine.D3D9.DeviceId = 0x0166;
    Install();
    // Both sections have an entry for this very device, so a lookup in either one would find
    // something; the empty list of reads shows that none took place.
    WriteFile("evalPerformance.ini", "[8086]\n0166=9\n[legacyNV]\n0166=1\n");
    EXPECT_EQ(ScoreDx11Graphics().Score, 0);
    ExpectNothingHeld();
    EXPECT_EQ(sim::Output(), "VEN ID: 8086\tDEV ID: 0166\n本机为intel集成显卡\n");
    EXPECT_EQ(BoardReads(), Reads({}));
}

// Both tiers refuse a board they cannot identify, without reading any override.
TEST_F(Dx11GraphicsTest, UnidentifiedBoardScoresZeroOnBothTiers) {
    const struct {
        const char* What;
        bool Direct3D;
        DWORD VendorId;
        // Without Direct3D the ids are printed as zeros, although the machine has a vendor and a
        // device set.
        std::string Identity;
    } cases[] = {
        {"unknown vendor", true, 0x1234, "VEN ID: 1234\tDEV ID: 5678\n"},
        {"no Direct3D 9", false, 0x10DE, "VEN ID: 0\tDEV ID: 0000\n"},
    };
    const struct {
        const char* Tier;
        // Both scorers share one signature, so the same rows and checks can run for either tier.
        GraphicsScore (*Scorer)();
    } tiers[] = {{"DX9C", &ScoreDx9Graphics}, {"DX11", &ScoreDx11Graphics}};
    for (const auto& tier : tiers) {
        for (const auto& c : cases) {
            machine = machine::Machine();
            machine.D3D9.DllPresent = c.Direct3D;
            machine.D3D9.VendorId = c.VendorId;
            machine.D3D9.DeviceId = 0x5678;
            Install();
            // Holds matching entries for the legacy list and for the unknown vendor, so a tier
            // that consulted the file would have something to find.
            WriteFile("evalPerformance.ini", "[legacyNV]\n5678=1\n[1234]\n5678=9\n");
            GraphicsScore score = tier.Scorer();
            EXPECT_EQ(score.Score, 0) << tier.Tier << ", " << c.What;
            ExpectNothingHeld();
            EXPECT_EQ(sim::Output(), c.Identity + "无法识别显卡，可能你当前在远程控制环境或者驱动有问题\n")
                << tier.Tier << ", " << c.What;
            EXPECT_EQ(BoardReads(), Reads({})) << tier.Tier << ", " << c.What;
        }
    }
}

}  // namespace
