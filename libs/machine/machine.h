// The description of a simulated Windows PC: every answer and failure the platform can give
// the library. A test fills one in and installs it; the simulated platform functions then
// answer from it. Defaults describe a plain, working PC with no NVIDIA or AMD driver. On
// Windows, vornlv.exe --profile describes the real PC in the same record for the profile
// writers.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

namespace machine {

struct RegistryValue {
    std::string Key;   // path under HKEY_LOCAL_MACHINE, e.g. "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"
    std::string Name;  // value name
    DWORD Type = REG_SZ;
    std::vector<unsigned char> Data;  // stored bytes exactly; a string carries its terminator only if given
};

struct Registry {
    std::vector<RegistryValue> Values;
    // Keys that exist without values of their own. A key that is neither listed here nor
    // holds a value is missing: RegOpenKeyExA fails for it, and RegCreateKeyA creates it as
    // it does for a game that runs with administrator rights.
    std::vector<std::string> Keys;
};

struct LogicalProcessorInformation {
    bool Exported = true;         // kernel32 exports GetLogicalProcessorInformation
    std::vector<LOGICAL_PROCESSOR_RELATIONSHIP> Entries;  // one entry each, in order
    DWORD FailError = 0;          // not 0: every call fails with this error (122 means "too small" forever)
    unsigned GrowTimes = 0;       // the first calls report a length that keeps growing, this many times
    DWORD ExtraBytes = 0;         // the reported length is this much more than the whole entries
};

struct Kernel32 {
    DWORD NumberOfProcessors = 1;
    BOOL MemoryStatusResult = TRUE;  // FALSE: GlobalMemoryStatusEx fails and writes nothing
    DWORDLONG TotalPhysBytes = 0;
    LogicalProcessorInformation ProcessorInformation;
    bool IsWow64ProcessExported = true;
    BOOL IsWow64ProcessResult = TRUE;  // FALSE: the call fails and leaves its output alone
    BOOL Wow64 = FALSE;
    bool SseAvailable = true;  // IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE)
    BOOL VersionExResult = TRUE;  // FALSE: GetVersionExA fails and writes nothing
    DWORD VersionExMajor = 6;
    DWORD VersionExMinor = 1;
    // AddDllDirectory present: LoadLibraryExA understands LOAD_LIBRARY_SEARCH_SYSTEM32.
    bool SupportsSearchSystem32 = true;
    std::string SystemDirectory = "C:\\windows\\system32";
};

struct GinfAnswer {
    bool Answered = false;     // the driver answers this command at all
    HRESULT Status = S_OK;     // status it writes when it answers
    uint32_t Value = 0;        // answer it writes when Status is not negative
    bool WritesValue = true;   // false: reports its status but leaves the answer unwritten
};

struct GinfDriver {
    bool FormatSupported = false;  // CheckDeviceFormat accepts the GINF format
    HRESULT SurfaceResult = S_OK;  // CreateOffscreenPlainSurface
    bool SurfaceGivesNull = false; // the surface creation succeeds but hands out no surface
    HRESULT LockResult = S_OK;     // IDirect3DSurface9::LockRect
    bool LockGivesNullBits = false;  // a lock that succeeds with a NULL pBits
    GinfAnswer Commands[7];        // indexed by command code 0 to 6
};

struct Direct3D9 {
    bool DllPresent = true;
    bool CreateReturnsNull = false;  // Direct3DCreate9 gives NULL
    HRESULT IdentifierResult = S_OK; // a failing query leaves the identifier unwritten
    DWORD VendorId = 0;
    DWORD DeviceId = 0;
    HMONITOR Monitor = (HMONITOR)0x1;  // GetAdapterMonitor(0)
    HRESULT CreateDeviceResult = S_OK;
    bool CreateDeviceGivesNull = false;  // the creation succeeds but hands out no device
    // Every device creation leaves the x87 unit at single precision unless the caller asks
    // for D3DCREATE_FPU_PRESERVE, as the real runtime does; a driver may also change MXCSR.
    bool DriverSetsFlushToZero = false;
    GinfDriver Ginf;
};

struct NvapiAnswer {
    NvAPI_Status Status = NVAPI_ERROR;  // a query fails unless a test says otherwise
    uint32_t Value = 0;
};

struct NvapiOtherGpu {
    uint32_t FrameBufferKB = 0;
    uint32_t CoreCount = 0;
    uint32_t BusWidthBits = 0;
    int32_t MemoryType = 0;
    std::string FullName;
    uint32_t GraphicsClockKHz = 0;
    uint32_t MemoryClockKHz = 0;
};

struct Nvapi {
    bool DllPresent = false;
    bool QueryInterfaceExported = true;
    std::vector<uint32_t> MissingInterfaces;  // interface IDs nvapi_QueryInterface does not know
    NvAPI_Status InitializeStatus = NVAPI_OK;
    bool UnloadKnown = true;  // nvapi_QueryInterface hands out NvAPI_Unload
    NvapiAnswer GpuCount;  // Value: how many GPUs are enumerated (handles written, at most 64)
    NvapiAnswer FrameBufferKB;
    NvapiAnswer CoreCount;
    NvapiAnswer BusWidthBits;
    NvapiAnswer MemoryType;  // Value read as a signed code
    NvAPI_Status NameStatus = NVAPI_ERROR;
    std::string FullName;  // its first 64 bytes are copied, with no terminator when it is that long
    // The driver answers the boost clocks the library asks for; any other clock type is
    // refused, so asking for the wrong one shows.
    NvAPI_Status ClockStatus = NVAPI_OK;
    uint32_t GraphicsClockKHz = 0;
    uint32_t MemoryClockKHz = 0;
    // The fields above describe the first GPU enumerated; every later one answers every
    // query successfully from here.
    NvapiOtherGpu OtherGpus;
};

struct DirectDrawDevice {
    bool HasGuid = true;  // false: enumerated with a NULL GUID (the primary display driver)
    GUID Guid = {};
    std::string Description;
    std::string DriverName;
    HMONITOR Monitor = nullptr;
};

struct DirectDraw {
    bool DllPresent = false;
    bool EnumerateExExported = true;
    bool CreateExported = true;
    std::vector<DirectDrawDevice> Devices;
    HRESULT CreateResult = S_OK;
    HRESULT QueryInterfaceResult = S_OK;
    HRESULT VidMemResult = S_OK;
    DWORD TotalLocalBytes = 0;
    DWORD FreeLocalBytes = 0;
};

struct Machine {
    Kernel32 Kernel;
    Registry Reg;
    Direct3D9 D3D9;
    Nvapi NvidiaDriver;
    DirectDraw DDraw;
};

// Registry helpers for building machines.
extern const char* const kProcessorKey;  // HARDWARE\DESCRIPTION\System\CentralProcessor\0
extern const char* const kVersionKey;    // SOFTWARE\Microsoft\Windows NT\CurrentVersion
void SetRegistryDword(Machine& machine, std::string key, std::string name, DWORD value);
// Stores the text with its terminator unless `terminated` is false.
void SetRegistryString(Machine& machine, std::string key, std::string name, const std::string& text,
                       bool terminated = true);
void SetRegistryRaw(Machine& machine, const std::string& key, const std::string& name, DWORD type,
                    const std::vector<unsigned char>& data);

}  // namespace machine
