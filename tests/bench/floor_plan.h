// The floor's decisions: which platform calls grading one PC makes, in the order the library
// makes them, decided from the platform's answers as the library decides. Plain code: the
// floor program (floor.cpp) makes the calls on Windows, and a host test holds the decisions
// to the simulated PC's record of VornLV's own calls.
#pragma once

#include <stdint.h>

struct FloorAdapter {
    uint32_t VendorId;  // both 0 without Direct3D 9 or its answer
    uint32_t DeviceId;
};

struct FloorNvidiaAnswers {
    uint32_t FrameBufferKB;  // 0 unless the clock query succeeded, as the library reads it
    uint32_t CoreCount;      // 0 without the driver
};

// One conversation with the platform each; the floor and the test each say how.
class FloorPlatform {
public:
    virtual ~FloorPlatform() {}
    // Direct3D 9's identifier of adapter 0.
    virtual FloorAdapter Identify() = 0;
    // NVAPI, from loading nvapi.dll to its unload: the first GPU's questions.
    virtual FloorNvidiaAnswers AskNvapi() = 0;
    // Adapter 0's monitor from Direct3D 9, then DirectDraw's local video memory on it.
    virtual void MeasureVideoMemory() = 0;
    // The driver's GINF channel: a device and its information surface, each command one
    // lock and unlock of it. Close releases whatever Open got, opened or not.
    virtual bool OpenGinf() = 0;
    virtual bool QueryGinf(uint32_t command, uint32_t* answer) = 0;  // true when it succeeded
    virtual void CloseGinf() = 0;
    virtual uint32_t ReadProfileInt(const char* file, const char* section, const char* key, int defaultValue) = 0;
    // GetVersionExA's major version; 0 when it fails.
    virtual uint32_t AskVersionExMajor() = 0;
    // The system information, the memory, the processor's registry key and the core count;
    // returns the physical memory in bytes.
    virtual uint64_t AskProcessor() = 0;
    // The Windows version from the registry: the major version, or the first digit of the
    // version text when there is no major version number.
    virtual uint32_t AskRegistryMajorVersion() = 0;
    virtual bool IsWow64() = 0;
};

// The physical memory in MB as the grading rounds it: up to the next 64 MB, a whole 64 MB
// more when it is a multiple of 64 MB already, and at most 65472.
uint32_t FloorMemoryMB(uint64_t bytes);

// The platform calls of one VornLV call, and nothing else.
void FloorGradeOnce(FloorPlatform& platform);
