// The parts of NVIDIA's driver interface that the library uses. There is no SDK here:
// operations are reached through nvapi_QueryInterface by their 32-bit interface IDs, and
// every function below is called with the C calling convention, as the driver exports them.
#pragma once

#include <stdint.h>

#if defined(_WIN32)
// Gives the types needed to call the driver without its SDK. A caller turns an NvapiInterfaceId
// into an untyped pointer through the query function, casts it to the matching function type
// below, initialises the interface, and then passes the enumerated GPU handles to the per-GPU
// calls.
#define NVAPI_CALL __cdecl
#else
#define NVAPI_CALL
#endif

typedef int NvAPI_Status;
typedef struct NvPhysicalGpuOpaque* NvPhysicalGpuHandle;

// Zero is success and errors are negative, so compare with NVAPI_OK rather than testing for a true
// value.
enum : NvAPI_Status { NVAPI_OK = 0, NVAPI_ERROR = -1, NVAPI_INCOMPATIBLE_STRUCT_VERSION = -9 };
enum { NVAPI_MAX_PHYSICAL_GPUS = 64, NVAPI_SHORT_STRING_MAX = 64 };
typedef char NvAPI_ShortString[NVAPI_SHORT_STRING_MAX];

enum NvapiInterfaceId : uint32_t {
    NvapiIdInitialize = 0x0150E828u,
    NvapiIdUnload = 0xD22BDD7Eu,
    NvapiIdEnumPhysicalGPUs = 0xE5AC921Fu,
    NvapiIdGetPhysicalFrameBufferSize = 0x46FBEB03u,
    NvapiIdGetGpuCoreCount = 0xC7026A87u,
    NvapiIdGetFullName = 0xCEEE8E9Fu,
    NvapiIdGetBusWidth = 0x11104158u,
    NvapiIdGetMemoryType = 0x57F7CAACu,
    NvapiIdGetAllClockFrequencies = 0xDCB616C3u,
};

// The clock numbers index the domain array, so graphics is domain[0] and memory domain[4].
enum {
    NVAPI_MAX_GPU_PUBLIC_CLOCKS = 32,
    NVAPI_GPU_PUBLIC_CLOCK_GRAPHICS = 0,
    NVAPI_GPU_PUBLIC_CLOCK_MEMORY = 4,
    NV_GPU_CLOCK_FREQUENCIES_BOOST_CLOCK = 2,
};

struct NvClockDomain {
    // Check the bit before using FrequencyKHz; divide by 1000 for MHz.
    uint32_t Flags;  // bit 0: the domain is present
    uint32_t FrequencyKHz;
};

struct NV_GPU_CLOCK_FREQUENCIES_V2 {
    uint32_t version;
    uint32_t ClockTypeAndReserved;  // bits 0-1: clock type
    NvClockDomain domain[NVAPI_MAX_GPU_PUBLIC_CLOCKS];
};
static_assert(sizeof(NV_GPU_CLOCK_FREQUENCIES_V2) == 264, "driver structure size");

// Version 2 in the high half and the size, 8 + 32 * 8 = 264, in the low half give 0x00020108.
// Store it in version before the call, or the driver refuses the structure.
const uint32_t NV_GPU_CLOCK_FREQUENCIES_VER_2 = 0x00020000u | sizeof(NV_GPU_CLOCK_FREQUENCIES_V2);

// Returns null for an ID the driver does not know.
typedef void* (NVAPI_CALL* NvapiQueryInterfaceFn)(uint32_t interfaceId);
typedef NvAPI_Status(NVAPI_CALL* NvapiInitializeFn)();
typedef NvAPI_Status(NVAPI_CALL* NvapiUnloadFn)();
// The array bound is not checked by the compiler; the caller must supply all 64 slots.
typedef NvAPI_Status(NVAPI_CALL* NvapiEnumPhysicalGPUsFn)(NvPhysicalGpuHandle handles[NVAPI_MAX_PHYSICAL_GPUS],
                                                          uint32_t* count);
typedef NvAPI_Status(NVAPI_CALL* NvapiGpuUint32Fn)(NvPhysicalGpuHandle gpu, uint32_t* value);
typedef NvAPI_Status(NVAPI_CALL* NvapiGpuGetFullNameFn)(NvPhysicalGpuHandle gpu, NvAPI_ShortString name);
typedef NvAPI_Status(NVAPI_CALL* NvapiGpuGetBusWidthFn)(NvPhysicalGpuHandle gpu, uint32_t* busWidthBits,
                                                        uint32_t* secondValue);
typedef NvAPI_Status(NVAPI_CALL* NvapiGpuGetMemoryTypeFn)(NvPhysicalGpuHandle gpu, int32_t* memoryType);
typedef NvAPI_Status(NVAPI_CALL* NvapiGpuGetAllClockFrequenciesFn)(NvPhysicalGpuHandle gpu,
                                                                   NV_GPU_CLOCK_FREQUENCIES_V2* clocks);
