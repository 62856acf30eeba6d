// The DX9C graphics score: the board of display adapter 0, by vendor.
#include "overrides/overrides.h"
#include "platform.h"
#include "probes/adapter_identity.h"
#include "probes/amd_ginf.h"
#include "probes/nvidia.h"
#include "probes/os_version.h"
#include "probes/video_memory.h"
#include "scoring/graphics_formulas.h"
#include "scoring/graphics_texts.h"
#include "scoring/nominal_memory.h"
#include "scoring/scores.h"

namespace {

// Picks a formula for the board by its vendor and by what the probe could report. With full facts
// on the newer NVIDIA and the AMD formulas, shaders and memory are scored apart and the lower
// score decides, so neither can make up for the other. Without them the memory size alone is
// scored, under a ceiling the operator can move. The NVIDIA path must correct the nominal memory
// before its formulas read it. AtMost does the bounding throughout and compares in 32 bits, so a
// large override is not cut to 16 bits before the comparison.
uint16_t AtMost(uint32_t value, uint32_t bound) { return (uint16_t)(value < bound ? value : bound); }

uint16_t ScoreNvidia(const AdapterIdentity& identity, GraphicsRoute* route) {
    GraphicsFacts facts = {};
    ProbeNvidia(&facts);
    if (facts.MemoryMB == 0) facts.MemoryMB = ProbeVideoMemoryMB();

    if (facts.ShaderCount == 0) {
        VornPrint("%s", kBoardWithoutShadersText);
        route->Name = RouteNvidiaMemoryOnly;
        uint32_t bound = ReadBoardOverride(identity, kNvidiaWithoutShadersDefault, route);
        // The entry is a ceiling and not a score: 2048 MB earns 9 by size, but the default bound
        // of 3 brings it down to 3. An entry above 9 has no further effect.
        return AtMost(ScoreByMemoryOnly(facts.MemoryMB), bound);
    }
    if (ReadLegacyNvidiaFlag(identity) != 0) {
        VornPrint("%s", kDx9LegacyNvidiaText);
        route->Name = RouteNvidiaLegacy;
        CorrectNominalMemory(&facts, false);
        return AtMost(Dx9LegacyNvidiaScore(facts), kHighestDx9GraphicsScore);
    }
    VornPrint("%s", kDx9KeplerText);
    route->Name = RouteNvidiaKepler;
    // The correction can lower the memory ceiling: 1024 MB on a 192-bit bus becomes 768, which
    // takes Dx9KeplerMemoryScore from 8 to 6.
    CorrectNominalMemory(&facts, false);
    // A failed version call reads as major version 0, so the Windows XP penalty is not taken.
    return Dx9KeplerScore(facts, AskVersionExMajor());
}

uint16_t ScoreAmd(const AdapterIdentity& identity, GraphicsRoute* route) {
    GraphicsFacts facts = {};
    if (ProbeAmd(&facts)) {
        route->Name = RouteAmdGinf;
        return Dx9AmdScore(facts);
    }
    route->Name = RouteAmdMemoryOnly;
    uint32_t bound = ReadBoardOverride(identity, kAmdWithoutGinfDefault, route);
    return AtMost(ScoreByMemoryOnly(ProbeVideoMemoryMB()), bound);
}

uint16_t ScoreIntel(const AdapterIdentity& identity, GraphicsRoute* route) {
    VornPrint("%s", kIntelBoardText);
    route->Name = RouteIntelOverride;
    uint32_t value = ReadBoardOverride(identity, kIntelScoreDefault, route);
    // Only the low 16 bits count, and they are taken before the bound: 65538 scores 2, where the
    // unmasked value would have been bounded to the highest score.
    return AtMost(value & 0xFFFF, kHighestDx9GraphicsScore);
}

uint16_t ScoreBoard(const AdapterIdentity& identity, GraphicsRoute* route) {
    switch (identity.VendorId) {
        case VendorNvidia:
            return ScoreNvidia(identity, route);
        case VendorAmd:
            return ScoreAmd(identity, route);
        case VendorIntel:
            return ScoreIntel(identity, route);
        default:
            VornPrint("%s", kUnknownBoardText);
            route->Name = RouteUnknownVendor;
            return 0;
    }
}

}  // namespace

uint16_t Dx9LegacyNvidiaScore(const GraphicsFacts& facts) {
    const uint32_t m = facts.MemoryMB, s = facts.ShaderCount, b = facts.BusWidthBits;
    if (m < 128) return 2;
    // Up to 256 MB the size holds the board at 4 or below, whatever its shaders; the rows that
    // follow apply only to larger memories.
    if (m <= 256) return s > 16 ? 4 : 3;
    if (s > 384) return m > 1024 ? 9 : 8;
    if (s >= 193) return m > 512 ? 8 : 7;
    if (s >= 129) return 7;
    if (s >= 97) return 6;
    if (s >= 64) return facts.AdvancedBoard == 1 && b > 64 ? 6 : 5;
    if (s >= 32) return 4;
    if (s >= 16) return 3;
    return 2;
}

uint16_t Dx9KeplerShaderScore(const GraphicsFacts& facts, uint32_t majorVersion) {
    const uint32_t s = facts.ShaderCount, b = facts.BusWidthBits;
    uint16_t score;
    // Only the 301 to 500 row looks beyond the shader count: 384 shaders score 6 on an advanced
    // board with a bus wider than 64 bits, and 5 otherwise.
    if (s > 1500) score = 10;
    else if (s >= 1201) score = 9;
    else if (s >= 901) score = 8;
    else if (s >= 501) score = 7;
    else if (s >= 301 && facts.AdvancedBoard == 1 && b > 64) score = 6;
    else score = 5;
    // Windows XP and Server 2003 (major version 5) cost the board a point.
    if (majorVersion == 5) score -= 1;
    return score;
}

uint16_t Dx9KeplerMemoryScore(const GraphicsFacts& facts) {
    const uint32_t m = facts.MemoryMB, b = facts.BusWidthBits;
    if (m < 512) return 4;
    if (m <= 999) return 6;
    if (m <= 1999) return 8;
    // Above 1999 MB the bus decides: a 128-bit or 192-bit board gains nothing over the row before,
    // and only 256 bits or more lifts the ceiling to 12.
    return b >= 256 ? 12 : 8;
}

uint16_t Dx9KeplerScore(const GraphicsFacts& facts, uint32_t majorVersion) {
    uint16_t shaderScore = Dx9KeplerShaderScore(facts, majorVersion);
    // With 1536 shaders and 2048 MB on version 6, a 256-bit board gets min(12, 10) = 10, and a
    // 128-bit one min(8, 10) = 8.
    return AtMost(AtMost(Dx9KeplerMemoryScore(facts), shaderScore), kHighestDx9GraphicsScore);
}

uint16_t Dx9AmdShaderScore(const GraphicsFacts& facts) {
    const uint32_t s = facts.ShaderCount;
    uint16_t score;
    if (facts.AdvancedBoard == 1) {
        if (s > 1500) score = 10;
        else if (s >= 1201) score = 9;
        else if (s >= 801) score = 8;
        else if (s >= 601) score = 7;
        else if (s >= 501) score = 6;
        else if (s >= 301) score = 5;
        else score = 3;
    } else {
        if (s > 1400) score = 9;
        else if (s >= 1101) score = 8;
        else if (s >= 791) score = 7;
        else if (s >= 641) score = 6;
        else if (s >= 321) score = 5;
        else if (s >= 161) score = 4;
        else if (s >= 81) score = 3;
        else score = 2;
    }
    // Clocks well above or below the usual for the shader count move the board by one.
    const uint32_t core = facts.CoreClockMHz, memory = facts.MemoryClockMHz;
    if (score < 12 && core > 990 && memory > 1100) score += 1;
    // The two adjustments exclude each other, since no clocks satisfy both. The deduction spares
    // scores of 6 and below, so it never takes a board under 6: an advanced board with 1000
    // shaders starts at 8, rises to 9 at 1000/1250 MHz and drops to 7 with memory at 700 MHz.
    if (score > 6 && (core < 600 || memory < 810)) score -= 1;
    return score;
}

uint16_t Dx9AmdMemoryScore(const GraphicsFacts& facts) {
    const uint32_t m = facts.MemoryMB, b = facts.BusWidthBits;
    // The order of the tests matters in both tables: a 64-bit board gets the low ceiling only
    // above 1024 MB, because smaller memories have already returned.
    if (facts.AdvancedBoard == 1) {
        if (b == 128) return 8;
        if (m <= 1024) return 8;
        if (b == 64) return 5;
        return 12;
    }
    if (m <= 1024) return 7;
    if (b == 128) return 7;
    if (b == 64) return 4;
    return 10;
}

uint16_t Dx9AmdScore(const GraphicsFacts& facts) {
    uint16_t shaderScore = Dx9AmdShaderScore(facts);
    return AtMost(AtMost(Dx9AmdMemoryScore(facts), shaderScore), kHighestDx9GraphicsScore);
}

uint16_t ScoreByMemoryOnly(uint16_t memoryMB) {
    VornPrint("本机物理显存大小:%d M\n", memoryMB);
    if (memoryMB > 1024) return 9;
    if (memoryMB > 512) return 8;
    // Exactly 512 has its own row between its neighbours: 448 MB scores 6, 512 scores 7 and 576
    // scores 8. A failed measurement arrives as 0 or 1 and ends at 3.
    if (memoryMB == 512) return 7;
    if (memoryMB > 256) return 6;
    if (memoryMB == 256) return 5;
    return 3;
}

GraphicsScore ScoreDx9Graphics() { return ScoreAdapterBoard(&ScoreBoard); }
