// Both graphics scorers on Wine's real Direct3D 9 and DirectDraw. Wine has no NVIDIA driver
// library and no GINF channel, so every board takes its fallback path. The scenario names the
// board, its line (VORN_WINE_EXPECT_LINE) and, where the memory is scored, the figure the
// memory line must show (VORN_WINE_EXPECT_MEMORY_MB); the scores are written here.
#include <gtest/gtest.h>

#include <fstream>
#include <stdio.h>
#include <string>
#include <windows.h>

#include "capture.h"
#include "scoring/scores.h"

namespace {

std::string IdentityLine() {
    std::string line = ScenarioText("VORN_WINE_EXPECT_LINE");
    return line.empty() ? "" : line + "\n";
}

std::string MemoryLine() {
    std::string figure = ScenarioText("VORN_WINE_EXPECT_MEMORY_MB");
    return figure.empty() ? "" : "本机物理显存大小:" + figure + " M\n";
}

const char* const kAmdFallback =
    "GpuInfo Not Supported!\n"
    "加载AMD GINF失败，可能是5系列之前的ATI显卡或者驱动版本低于13.12\n将采用老方法对显卡评分\n";

class WineGraphics : public ::testing::Test {
protected:
    void SetUp() override { DeleteFileA("evalPerformance.ini"); }
    void TearDown() override { DeleteFileA("evalPerformance.ini"); }
};

TEST_F(WineGraphics, DefaultBoardIsNvidiaWithoutDriverLibraryScoredByItsMemory) {
    ASSERT_NE(MemoryLine(), "") << "the scenario names the memory figure";
    uint16_t score = 0;
    std::string output = CaptureOutput([&] { score = ScoreDx9Graphics().Score; });
    // Wine chooses the device from the renderer it runs on; the vendor is always NVIDIA's.
    ASSERT_EQ(output.compare(0, 21, "VEN ID: 10de\tDEV ID: "), 0) << output;
    std::string identity = output.substr(0, output.find('\n') + 1);
    EXPECT_EQ(output, identity + "老DX9架构显卡\n" + MemoryLine());
    EXPECT_EQ(score, 3);  // the memory-only score, bounded by the default of 3

    output = CaptureOutput([&] { score = ScoreDx11Graphics().Score; });
    EXPECT_EQ(output, identity + "老DX9架构显卡\n");
    EXPECT_EQ(score, 0);
}

TEST_F(WineGraphics, AmdBoardWithoutGinfFallsBack) {
    std::string identity = IdentityLine();
    ASSERT_NE(identity, "") << "the scenario names the board's line";
    ASSERT_NE(MemoryLine(), "") << "the scenario names the memory figure";
    // The board's override value against the scores, for the scenario's 1024 MB: its
    // memory-only score is 8, and DX11 counts 1024 MB as enough for 3.
    struct Case {
        const char* Override;
        uint16_t Dx9, Dx11;
    };
    const Case cases[] = {
        {nullptr, 4, 0},                  // the defaults: at most 4, and 4 falls short of DX11
        {"[1002]\r\n67df=12\r\n", 8, 3},  // a bound above both: the memory decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Override == nullptr ? "no override file" : c.Override);
        DeleteFileA("evalPerformance.ini");
        if (c.Override != nullptr) std::ofstream("evalPerformance.ini", std::ios::binary) << c.Override;
        uint16_t score = 0;
        std::string output = CaptureOutput([&] { score = ScoreDx9Graphics().Score; });
        EXPECT_EQ(output, identity + kAmdFallback + MemoryLine());
        EXPECT_EQ(score, c.Dx9);

        output = CaptureOutput([&] { score = ScoreDx11Graphics().Score; });
        EXPECT_EQ(output, identity + kAmdFallback + "本机为ATI显卡\t");
        EXPECT_EQ(score, c.Dx11);
    }
}

TEST_F(WineGraphics, IntelBoardTakesItsOverrideValue) {
    std::string identity = IdentityLine();
    ASSERT_NE(identity, "") << "the scenario names the board's line";
    uint16_t score = 0;
    std::string output = CaptureOutput([&] { score = ScoreDx9Graphics().Score; });
    EXPECT_EQ(output, identity + "本机为intel集成显卡\n");
    EXPECT_EQ(score, 2);

    std::ofstream("evalPerformance.ini") << "[8086]\r\n0412=7\r\n";
    output = CaptureOutput([&] { score = ScoreDx9Graphics().Score; });
    EXPECT_EQ(score, 7);
    output = CaptureOutput([&] { score = ScoreDx11Graphics().Score; });
    EXPECT_EQ(output, identity + "本机为intel集成显卡\n");
    EXPECT_EQ(score, 0);
}

TEST_F(WineGraphics, UnknownVendorIsUnidentified) {
    std::string identity = IdentityLine();
    ASSERT_NE(identity, "") << "the scenario names the board's line";
    for (auto scorer : {&ScoreDx9Graphics, &ScoreDx11Graphics}) {
        uint16_t score = 99;
        std::string output = CaptureOutput([&] { score = scorer().Score; });
        EXPECT_EQ(output, identity + "无法识别显卡，可能你当前在远程控制环境或者驱动有问题\n");
        EXPECT_EQ(score, 0);
    }
}

}  // namespace
