// The DX11 graphics score: the board of display adapter 0, by vendor.
#include "overrides/overrides.h"
#include "platform.h"
#include "probes/adapter_identity.h"
#include "probes/amd_ginf.h"
#include "probes/nvidia.h"
#include "probes/video_memory.h"
#include "scoring/graphics_formulas.h"
#include "scoring/graphics_texts.h"
#include "scoring/nominal_memory.h"
#include "scoring/scores.h"

namespace {

// One device is graded as a 192-bit board whatever bus width its driver reports.
const uint32_t kDeviceWithNarrowerBus = 0x13C2;
const uint16_t kNarrowerBusBits = 192;

const char* const kTooLittleMemory = "显存不足1G，多数DX11游戏会发生爆显存导致FPS不稳定\n";
const char* const kSlowMemory = "未配备800Mhz以上的GDDR3显存，是不达DX11游戏的最低要求的\n";

uint16_t ScoreNvidia(const AdapterIdentity& identity, GraphicsRoute* route) {
    GraphicsFacts facts = {};
    ProbeNvidia(&facts);
    // The DirectDraw figure stands in for a missing size. It can itself be 0 or 1 when nothing was
    // measured, and such a board then fails the gate on memory.
    if (facts.MemoryMB == 0) facts.MemoryMB = ProbeVideoMemoryMB();
    if (facts.ShaderCount == 0) {
        VornPrint("%s", kBoardWithoutShadersText);
        route->Name = RouteNvidiaNoShaders;
        return 0;
    }

    if (ReadLegacyNvidiaFlag(identity) != 0) {
        VornPrint("%s", kDx11LegacyNvidiaText);
        route->Name = RouteNvidiaLegacy;
        // The correction has to come before the gate, which compares usable memory: 1024 MB on a
        // 192-bit bus becomes 768 and is refused, while 2048 becomes 1536 and passes the memory
        // test.
        CorrectNominalMemory(&facts, false);
        route->GateFailed = !PassesDx11NvidiaGate(facts);
        if (route->GateFailed) return 0;
        return Dx11LegacyNvidiaScore(facts);
    }

    // There are only two classes here, so any board outside the Kepler key range takes the Maxwell
    // route and its extra point.
    bool maxwellClass = !IsKeplerClassDevice(identity);
    VornPrint("%s", maxwellClass ? kDx11MaxwellText : kDx11KeplerText);
    route->Name = maxwellClass ? RouteNvidiaMaxwell : RouteNvidiaKepler;
    // The width is replaced before the correction because only 192-bit boards are corrected: 4096
    // MB then becomes 3072. It also puts the board under the narrow-bus cap of 4.
    if (identity.DeviceId == kDeviceWithNarrowerBus) facts.BusWidthBits = kNarrowerBusBits;
    CorrectNominalMemory(&facts, true);
    route->GateFailed = !PassesDx11NvidiaGate(facts);
    if (route->GateFailed) return 0;
    return Dx11KeplerMaxwellScore(facts, maxwellClass);
}

uint16_t ScoreAmd(const AdapterIdentity& identity, GraphicsRoute* route) {
    GraphicsFacts facts = {};
    if (!ProbeAmd(&facts)) {
        VornPrint("%s", kAmdWithoutGinfText);
        route->Name = RouteAmdOverride;
        uint32_t value = ReadBoardOverride(identity, kAmdWithoutGinfDefault, route);
        // The video memory is measured only on this path; a board that answered the probe is
        // graded on the probe's own facts.
        return Dx11AmdFallbackScore(value, ProbeVideoMemoryMB());
    }
    route->Name = RouteAmdGinf;
    route->GateFailed = !PassesDx11AmdGate(facts);
    if (route->GateFailed) return 0;
    return Dx11AmdScore(facts);
}

uint16_t ScoreBoard(const AdapterIdentity& identity, GraphicsRoute* route) {
    switch (identity.VendorId) {
        case VendorNvidia:
            return ScoreNvidia(identity, route);
        case VendorAmd:
            return ScoreAmd(identity, route);
        case VendorIntel:
            VornPrint("%s", kIntelBoardText);
            route->Name = RouteIntel;
            return 0;
        default:
            VornPrint("%s", kUnknownBoardText);
            route->Name = RouteUnknownVendor;
            return 0;
    }
}

}  // namespace

bool IsKeplerClassDevice(const AdapterIdentity& identity) {
    return identity.DeviceKey[0] == '1' && identity.DeviceKey[1] == '1';
}

// Each failed condition prints its own line, so one board can draw up to three. The shader count
// plays no part; the tables judge it afterwards.
bool PassesDx11NvidiaGate(const GraphicsFacts& facts) {
    bool enoughMemory = facts.MemoryMB >= 1000;
    bool fastMemory = facts.AdvancedBoard == 1;
    bool wideBus = facts.BusWidthBits >= 128;
    if (enoughMemory && fastMemory && wideBus) return true;
    if (!enoughMemory) VornPrint("%s", kTooLittleMemory);
    if (!fastMemory) VornPrint("%s", kSlowMemory);
    if (!wideBus) VornPrint("64位显卡，是不能用来玩游戏的\n");
    return false;
}

uint16_t Dx11LegacyNvidiaScore(const GraphicsFacts& facts) {
    const uint32_t m = facts.MemoryMB, s = facts.ShaderCount;
    if (s < 192) return 0;
    if (s <= 349) return 1;
    if (s <= 399) return 2;
    // Memory matters only from 400 shaders up: 1024 MB still scores 2, and anything larger scores
    // 3.
    return m > 1024 ? 3 : 2;
}

uint16_t Dx11KeplerMaxwellBaseScore(const GraphicsFacts& facts) {
    const uint32_t m = facts.MemoryMB, s = facts.ShaderCount, b = facts.BusWidthBits;
    if (s < 512) return 0;
    if (s <= 767) return 1;
    if (s <= 959) return m > 1024 ? 2 : 1;
    // The conditions nest from the largest size down: with 1152 shaders, 6144 MB gives 4, 3072
    // gives 3 and 2048 gives 2, since each bound must be exceeded.
    if (s <= 1343) return m > 5120 ? 4 : m > 2048 ? 3 : 2;
    if (s <= 1535) return m > 2048 ? 4 : 3;
    // A score of 7 needs both the wider bus and more than 2048 MB; if either falls short the board
    // gets 3, however close its shader count is to the next row.
    if (s <= 2047) return b > 192 && m > 2048 ? 7 : 3;
    if (s <= 2499) return 8;
    return 9;
}

uint16_t Dx11KeplerMaxwellScore(const GraphicsFacts& facts, bool maxwellClass) {
    uint16_t score = Dx11KeplerMaxwellBaseScore(facts);
    // The bonus is added before the cap, so a narrow bus can swallow it: a 192-bit Maxwell board
    // with a base of 4 rises to 5 and is cut back to 4. At 256 bits a base of 9 reaches 10.
    if (maxwellClass) score += 1;
    // Below a 256-bit bus the memory holds the board back, whatever its shaders.
    if (facts.BusWidthBits < 256 && score > 4) score = 4;
    return score;
}

bool PassesDx11AmdGate(const GraphicsFacts& facts) {
    bool enoughMemory = facts.MemoryMB >= 768;
    // Only a width of exactly 64 is refused, unlike the NVIDIA gate, which sets a minimum of 128.
    bool notSixtyFourBits = facts.BusWidthBits != 64;
    bool fastMemory = facts.MemoryClockMHz >= 800;
    if (enoughMemory && notSixtyFourBits && fastMemory) return true;
    if (!enoughMemory) VornPrint("%s", kTooLittleMemory);
    if (!notSixtyFourBits) VornPrint("64位显卡，或者APU未配备双通道内存，是不能用来玩游戏的\n");
    if (!fastMemory) VornPrint("%s", kSlowMemory);
    return false;
}

uint16_t Dx11AmdScore(const GraphicsFacts& facts) {
    const uint32_t m = facts.MemoryMB, s = facts.ShaderCount;
    // The flag selects the table, and the same shader count is worth more in the first: 1280
    // shaders with 2048 MB score 4 here and 2 in the table below, which never exceeds 3.
    if (facts.AdvancedBoard == 1) {
        if (s < 600) return 1;
        if (s <= 799) return 2;
        if (s <= 1199) return m > 1024 ? 3 : 2;
        if (s <= 1599) return m > 2048 ? 5 : 4;
        if (s <= 1799) return 5;
        if (s <= 2599) return m > 4096 ? 6 : 5;
        return 7;
    }
    if (s < 790) return 0;
    if (s <= 999) return 1;
    if (s <= 1399) return 2;
    return m > 1024 ? 3 : 2;
}

uint16_t Dx11AmdFallbackScore(uint32_t overrideValue, uint16_t videoMemoryMB) {
    // One entry serves both tiers: values 6 to 9 are the DX11 scores 0 to 3.
    uint32_t fromOverride = overrideValue >= 6 ? overrideValue - 6 : 0;
    uint32_t fromMemory = videoMemoryMB < 1024 ? 0 : 3;
    // The smaller value wins, so neither a high entry nor a large memory is enough alone: an entry
    // of 8 gives 2 with 2048 MB and 0 with 512. Entries below 6 were turned into 0 above, because
    // the unsigned subtraction would wrap to a huge number and let the memory bound of 3 through.
    return (uint16_t)(fromOverride < fromMemory ? fromOverride : fromMemory);
}

GraphicsScore ScoreDx11Graphics() { return ScoreAdapterBoard(&ScoreBoard); }
