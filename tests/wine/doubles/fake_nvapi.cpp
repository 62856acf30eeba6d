// A test double of the NVIDIA driver interface library, installed as nvapi.dll in a Wine
// prefix's system folder so that the real loading path finds it. It describes one
// GeForce GTX 970 (device 13c2): 1664 cores, 4 GB of GDDR5 on a 256-bit bus. It counts
// initialisations and unloads, which a program that keeps it loaded reads back through
// FakeNvapiCounts, and answers only the boost clocks.
#include <stdint.h>
#include <string.h>
#include <windows.h>

#include "nvapi_interface.h"

namespace {

NvPhysicalGpuHandle const kGpu = reinterpret_cast<NvPhysicalGpuHandle>(0x1000);

const NvAPI_Status kInvalidArgument = -5;  // NVAPI_INVALID_ARGUMENT

volatile LONG g_initialised = 0;
volatile LONG g_unloaded = 0;

NvAPI_Status NVAPI_CALL Initialize() {
    InterlockedIncrement(&g_initialised);
    return NVAPI_OK;
}

NvAPI_Status NVAPI_CALL Unload() {
    InterlockedIncrement(&g_unloaded);
    return NVAPI_OK;
}

NvAPI_Status NVAPI_CALL EnumPhysicalGPUs(NvPhysicalGpuHandle handles[NVAPI_MAX_PHYSICAL_GPUS], uint32_t* count) {
    handles[0] = kGpu;
    *count = 1;
    return NVAPI_OK;
}

NvAPI_Status NVAPI_CALL FrameBufferSize(NvPhysicalGpuHandle, uint32_t* kilobytes) {
    *kilobytes = 4 * 1024 * 1024;
    return NVAPI_OK;
}

NvAPI_Status NVAPI_CALL CoreCount(NvPhysicalGpuHandle, uint32_t* cores) {
    *cores = 1664;
    return NVAPI_OK;
}

NvAPI_Status NVAPI_CALL FullName(NvPhysicalGpuHandle, NvAPI_ShortString name) {
    strcpy(name, "GeForce GTX 970");
    return NVAPI_OK;
}

NvAPI_Status NVAPI_CALL BusWidth(NvPhysicalGpuHandle, uint32_t* bits, uint32_t* second) {
    *bits = 256;
    *second = 0;
    return NVAPI_OK;
}

NvAPI_Status NVAPI_CALL MemoryType(NvPhysicalGpuHandle, int32_t* type) {
    *type = 8;  // GDDR5
    return NVAPI_OK;
}

NvAPI_Status NVAPI_CALL Clocks(NvPhysicalGpuHandle, NV_GPU_CLOCK_FREQUENCIES_V2* clocks) {
    if (clocks->version != NV_GPU_CLOCK_FREQUENCIES_VER_2) return NVAPI_INCOMPATIBLE_STRUCT_VERSION;
    if (clocks->ClockTypeAndReserved != NV_GPU_CLOCK_FREQUENCIES_BOOST_CLOCK) return kInvalidArgument;
    clocks->domain[NVAPI_GPU_PUBLIC_CLOCK_GRAPHICS].FrequencyKHz = 1050000;
    clocks->domain[NVAPI_GPU_PUBLIC_CLOCK_MEMORY].FrequencyKHz = 3505000;
    return NVAPI_OK;
}

template <typename Function>
void* Entry(Function function) {
    return reinterpret_cast<void*>(function);
}

}  // namespace

extern "C" void* NVAPI_CALL nvapi_QueryInterface(uint32_t id) {
    switch (id) {
        case NvapiIdInitialize: return Entry(&Initialize);
        case NvapiIdUnload: return Entry(&Unload);
        case NvapiIdEnumPhysicalGPUs: return Entry(&EnumPhysicalGPUs);
        case NvapiIdGetPhysicalFrameBufferSize: return Entry(&FrameBufferSize);
        case NvapiIdGetGpuCoreCount: return Entry(&CoreCount);
        case NvapiIdGetFullName: return Entry(&FullName);
        case NvapiIdGetBusWidth: return Entry(&BusWidth);
        case NvapiIdGetMemoryType: return Entry(&MemoryType);
        case NvapiIdGetAllClockFrequencies: return Entry(&Clocks);
    }
    return nullptr;
}

extern "C" void __cdecl FakeNvapiCounts(long* initialised, long* unloaded) {
    *initialised = g_initialised;
    *unloaded = g_unloaded;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
