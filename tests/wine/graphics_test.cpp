// Both graphics scorers on Wine's real Direct3D 9 and DirectDraw. Wine has no NVIDIA driver
// library and no GINF channel, so every board takes its fallback path; the scenario's
// environment names the board and the test reads back the video memory itself.
#include <gtest/gtest.h>

#include <fstream>
#include <stdio.h>
#include <string>
#include <windows.h>
#include <ddraw.h>

#include "capture.h"
#include "scoring/scores.h"

namespace {

const GUID kIidDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

// What DirectDraw says of the primary display driver, rounded as the grading rounds it.
// ddraw.dll is loaded only now: linked at start-up it would bring Wine's Direct3D in before
// main() has written the scenario's board to the registry.
unsigned VideoMemoryMBReadBack() {
    typedef HRESULT(WINAPI * DirectDrawCreateFn)(GUID*, IDirectDraw**, IUnknown*);
    HMODULE library = LoadLibraryA("ddraw.dll");
    DirectDrawCreateFn create = library == nullptr ? nullptr
        : reinterpret_cast<DirectDrawCreateFn>(reinterpret_cast<void*>(GetProcAddress(library, "DirectDrawCreate")));
    IDirectDraw* draw = nullptr;
    if (create == nullptr || FAILED(create(nullptr, &draw, nullptr))) return 0;
    IDirectDraw7* draw7 = nullptr;
    DWORD total = 0;
    HRESULT result = draw->QueryInterface(kIidDirectDraw7, reinterpret_cast<void**>(&draw7));
    if (SUCCEEDED(result)) {
        DDSCAPS2 caps = {};
        caps.dwCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
        result = draw7->GetAvailableVidMem(&caps, &total, nullptr);
        draw7->Release();
    }
    draw->Release();
    FreeLibrary(library);
    if (FAILED(result)) return 0;
    unsigned megabytes = total >> 20;
    return megabytes % 64 == 0 ? megabytes : 64 * ((total >> 26) + 1);
}

unsigned MemoryOnlyScore(unsigned m) {
    return m > 1024 ? 9 : m > 512 ? 8 : m == 512 ? 7 : m > 256 ? 6 : m == 256 ? 5 : 3;
}

std::string IdentityLine() {
    const char* vendor = getenv("VORN_WINE_VENDOR");
    const char* device = getenv("VORN_WINE_DEVICE");
    if (vendor == nullptr) return "";
    return Format("VEN ID: %lx\tDEV ID: %04lx\n", strtoul(vendor, nullptr, 0), strtoul(device, nullptr, 0));
}

const char* const kAmdFallback =
    "GpuInfo Not Supported!\n"
    "加载AMD GINF失败，可能是5系列之前的ATI显卡或者驱动版本低于13.12\n将采用老方法对显卡评分\n";

class WineGraphics : public ::testing::Test {
protected:
    void TearDown() override { DeleteFileA("evalPerformance.ini"); }
};

TEST_F(WineGraphics, DefaultBoardIsNvidiaWithoutDriverLibraryScoredByItsMemory) {
    unsigned memory = VideoMemoryMBReadBack();
    ASSERT_GT(memory, 0u);
    uint16_t score = 0;
    std::string output = CaptureOutput([&] { score = ScoreDx9Graphics(); });
    ASSERT_EQ(output.compare(0, 15, "VEN ID: 10de\tDE"), 0) << output;
    std::string identity = output.substr(0, output.find('\n') + 1);
    EXPECT_EQ(output, identity + "老DX9架构显卡\n" + Format("本机物理显存大小:%u M\n", memory));
    EXPECT_EQ(score, std::min(3u, MemoryOnlyScore(memory)));

    output = CaptureOutput([&] { score = ScoreDx11Graphics(); });
    EXPECT_EQ(output, identity + "老DX9架构显卡\n");
    EXPECT_EQ(score, 0);
}

TEST_F(WineGraphics, AmdBoardWithoutGinfFallsBack) {
    unsigned memory = VideoMemoryMBReadBack();
    uint16_t score = 0;
    std::string output = CaptureOutput([&] { score = ScoreDx9Graphics(); });
    EXPECT_EQ(output, IdentityLine() + kAmdFallback + Format("本机物理显存大小:%u M\n", memory));
    EXPECT_EQ(score, std::min(4u, MemoryOnlyScore(memory)));

    output = CaptureOutput([&] { score = ScoreDx11Graphics(); });
    EXPECT_EQ(output, IdentityLine() + kAmdFallback + "本机为ATI显卡\t");
    EXPECT_EQ(score, 0);
}

TEST_F(WineGraphics, IntelBoardTakesItsOverrideValue) {
    uint16_t score = 0;
    std::string output = CaptureOutput([&] { score = ScoreDx9Graphics(); });
    EXPECT_EQ(output, IdentityLine() + "本机为intel集成显卡\n");
    EXPECT_EQ(score, 2);

    std::ofstream("evalPerformance.ini") << "[8086]\r\n0412=7\r\n";
    output = CaptureOutput([&] { score = ScoreDx9Graphics(); });
    EXPECT_EQ(score, 7);
    output = CaptureOutput([&] { score = ScoreDx11Graphics(); });
    EXPECT_EQ(output, IdentityLine() + "本机为intel集成显卡\n");
    EXPECT_EQ(score, 0);
}

TEST_F(WineGraphics, UnknownVendorIsUnidentified) {
    for (auto scorer : {&ScoreDx9Graphics, &ScoreDx11Graphics}) {
        uint16_t score = 99;
        std::string output = CaptureOutput([&] { score = scorer(); });
        EXPECT_EQ(output, IdentityLine() + "无法识别显卡，可能你当前在远程控制环境或者驱动有问题\n");
        EXPECT_EQ(score, 0);
    }
}

}  // namespace
