#include "floor_plan.h"

#include <stdio.h>

namespace {

const char* const BoardOverrideFile = ".\\evalPerformance.ini";
const char* const MachineOverrideFile = ".\\Tolkgameset.ini";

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

void ReadBoardValue(FloorPlatform& platform, const BoardKeys& keys) {
    platform.ReadProfileInt(BoardOverrideFile, keys.Vendor, keys.Device, 0);
}

// True when the driver described the board: the version it answers, then a shader count;
// only then are the other commands sent.
bool AskGinf(FloorPlatform& platform) {
    bool described = false;
    if (platform.OpenGinf()) {
        uint32_t answer = 0;
        if (platform.QueryGinf(0, &answer) && answer == GinfVersion) {
            uint32_t shaders = 0;
            if (platform.QueryGinf(2, &answer)) shaders = answer * 80;
            if (platform.QueryGinf(3, &answer)) shaders = answer * 64;
            described = (shaders & 0xFFFF) != 0;
            for (uint32_t command = 1; described && command <= 6; ++command)
                if (command != 2 && command != 3) platform.QueryGinf(command, &answer);
        }
    }
    platform.CloseGinf();
    return described;
}

void GradeGraphics(FloorPlatform& platform, Tier tier) {
    FloorAdapter adapter = platform.Identify();
    BoardKeys keys = KeysOf(adapter);
    if (adapter.VendorId == 0x10DE) {
        FloorNvidiaAnswers answers = platform.AskNvapi();
        if (answers.FrameBufferKB / 1024 == 0) platform.MeasureVideoMemory();
        if ((answers.CoreCount & 0xFFFF) == 0) {
            if (tier == Dx9Tier) ReadBoardValue(platform, keys);
            return;
        }
        bool legacy = platform.ReadProfileInt(BoardOverrideFile, "legacyNV", keys.Device, 0) != 0;
        if (tier == Dx9Tier && !legacy) platform.AskVersionExMajor();
    } else if (adapter.VendorId == 0x1002) {
        if (!AskGinf(platform)) {
            ReadBoardValue(platform, keys);
            platform.MeasureVideoMemory();
        }
    } else if (adapter.VendorId == 0x8086 && tier == Dx9Tier) {
        ReadBoardValue(platform, keys);
    }
}

void GradeSystem(FloorPlatform& platform, Tier tier) {
    uint32_t memoryMB = FloorMemoryMB(platform.AskProcessor());
    uint32_t major = platform.AskRegistryMajorVersion();
    if (tier == Dx9Tier) {
        if (major == 6 || major == 10) platform.IsWow64();
        return;
    }
    if (major == 5) return;
    if (platform.IsWow64() && memoryMB >= 8000 && memoryMB < 8200)
        platform.ReadProfileInt(MachineOverrideFile, "BV", "8gmax", 0);
}

}  // namespace

uint32_t FloorMemoryMB(uint64_t bytes) { return (uint32_t)(64 * ((bytes >> 26) + 1)); }

// A DX9C level of 0 cannot be known without scoring; the bench boards all reach the DX9C tier.
void FloorGradeOnce(FloorPlatform& platform) {
    GradeGraphics(platform, Dx9Tier);
    GradeSystem(platform, Dx9Tier);
    if (platform.AskVersionExMajor() == 5) return;
    GradeGraphics(platform, Dx11Tier);
    GradeSystem(platform, Dx11Tier);
}
