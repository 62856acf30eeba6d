// Decides the floor's platform calls from the answers, as the library decides.
#include "floor_plan.h"

#include <stdio.h>

namespace {

const char* const BoardOverrideFile = ".\\evalPerformance.ini";
const char* const MachineOverrideFile = ".\\Tolkgameset.ini";

// The library's values of a board without an override entry: they are passed with the read.
const int NvidiaWithoutShadersBound = 3;
const int AmdWithoutGinfValue = 4;
const int IntelScore = 2;

const uint32_t GinfVersion = 0x10000u;

enum Tier { Dx9Tier, Dx11Tier };

struct BoardKeys {
    char Vendor[8];  // lower-case hexadecimal
    char Device[8];  // the same, at least four digits
};

BoardKeys KeysOf(const FloorAdapter& adapter) {
    BoardKeys keys;
    snprintf(keys.Vendor, sizeof keys.Vendor, "%x", (unsigned)adapter.VendorId);
    snprintf(keys.Device, sizeof keys.Device, "%04x", (unsigned)adapter.DeviceId);
    return keys;
}

uint32_t ReadBoardOverride(FloorPlatform& platform, const BoardKeys& keys, int defaultValue) {
    return platform.ReadProfileInt(BoardOverrideFile, keys.Vendor, keys.Device, defaultValue);
}

// A driver that reports success without writing an answer gives 0, not the last answer.
bool QueryGinf(FloorPlatform& platform, uint32_t command, uint32_t* answer) {
    *answer = 0;
    return platform.QueryGinf(command, answer);
}

// True when the driver described the board: the version it answers, then a shader count
// (the library keeps 16 bits of it); only then are the other commands sent.
bool AskGinf(FloorPlatform& platform) {
    bool described = false;
    if (platform.OpenGinf()) {
        uint32_t answer = 0;
        if (QueryGinf(platform, 0, &answer) && answer == GinfVersion) {
            uint16_t shaders = 0;
            if (QueryGinf(platform, 2, &answer)) shaders = (uint16_t)(answer * 80);
            if (QueryGinf(platform, 3, &answer)) shaders = (uint16_t)(answer * 64);
            described = shaders != 0;
            for (uint32_t command = 1; described && command <= 6; ++command)
                if (command != 2 && command != 3) QueryGinf(platform, command, &answer);
        }
    }
    platform.CloseGinf();
    return described;
}

// The calls of one graphics tier. Returns true when they make its score 0, which only the
// DX9C tier's can be without scoring: a board of no known vendor, or an override value that
// bounds the score to 0.
bool GradeGraphics(FloorPlatform& platform, Tier tier) {
    FloorAdapter adapter = platform.Identify();
    BoardKeys keys = KeysOf(adapter);
    if (adapter.VendorId == 0x10DE) {
        FloorNvidiaAnswers answers = platform.AskNvapi();
        // The library keeps 16 bits of the memory size and of the core count.
        if ((uint16_t)(answers.FrameBufferKB / 1024) == 0) platform.MeasureVideoMemory();
        if ((uint16_t)answers.CoreCount == 0) {
            if (tier == Dx11Tier) return false;
            return ReadBoardOverride(platform, keys, NvidiaWithoutShadersBound) == 0;
        }
        bool legacy = platform.ReadProfileInt(BoardOverrideFile, "legacyNV", keys.Device, 0) != 0;
        if (tier == Dx9Tier && !legacy) platform.AskVersionExMajor();  // the XP point of a Kepler board
        return false;
    }
    if (adapter.VendorId == 0x1002) {
        if (AskGinf(platform)) return false;
        uint32_t value = ReadBoardOverride(platform, keys, AmdWithoutGinfValue);
        platform.MeasureVideoMemory();
        return tier == Dx9Tier && value == 0;
    }
    if (adapter.VendorId == 0x8086) {
        if (tier == Dx11Tier) return false;
        return (uint16_t)ReadBoardOverride(platform, keys, IntelScore) == 0;
    }
    return tier == Dx9Tier;
}

void GradeSystem(FloorPlatform& platform, Tier tier) {
    uint32_t memoryMB = FloorMemoryMB(platform.AskProcessor());
    uint32_t major = platform.AskRegistryMajorVersion();
    if (tier == Dx9Tier) {
        if (major == 6 || major == 10) platform.IsWow64();
        return;
    }
    if (major == 5) return;
    // About 8 GB on a 64-bit Windows: the operator's cap.
    if (platform.IsWow64() && memoryMB >= 8000 && memoryMB < 8200)
        platform.ReadProfileInt(MachineOverrideFile, "BV", "8gmax", 0);
}

}  // namespace

uint32_t FloorMemoryMB(uint64_t bytes) {
    uint64_t megabytes = 64 * ((bytes >> 26) + 1);
    return megabytes > 65472 ? 65472 : (uint32_t)megabytes;
}

void FloorGradeOnce(FloorPlatform& platform) {
    // The DX9C system score is never 0, so the graphics score alone can end the call here.
    bool dx9LevelZero = GradeGraphics(platform, Dx9Tier);
    GradeSystem(platform, Dx9Tier);
    if (dx9LevelZero || platform.AskVersionExMajor() == 5) return;
    GradeGraphics(platform, Dx11Tier);
    GradeSystem(platform, Dx11Tier);
}
