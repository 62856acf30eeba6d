#include "probes/nvidia.h"

#include <string.h>

#include "platform.h"
#include "probes/system_library.h"

namespace {

// What each driver memory type code prints and whether it counts as fast memory.
struct MemoryType {
    const char* Text;
    uint8_t AdvancedBoard;
};

// Indexed by code minus kFirstNamedCode, so the order must follow the driver's codes: code 8 takes
// index 7, GDDR5. A new entry at the end needs kLastNamedCode raised with it.
const MemoryType kNamedMemoryTypes[] = {
    {"显存类型SDR", 0},   {"显存类型DDR1", 0},   {"显存类型DDR2", 0}, {"显存类型GDDR2", 0},
    {"显存类型GDDR3", 0}, {"显存类型GDDR4", 0},  {"显存类型DDR3", 0}, {"显存类型GDDR5", 1},
    {"显存类型LPDDR2", 0}, {"显存类型GDDR5X", 1},
};
const int32_t kFirstNamedCode = 1;
const int32_t kLastNamedCode = 10;
// From GDDR3 on, the driver reports the memory clock at twice the rate the scores compare.
const int32_t kLastUnhalvedCode = 4;

// Prints the code's text and returns its AdvancedBoard value.
uint8_t PrintMemoryType(int32_t code) {
    if (code >= kFirstNamedCode && code <= kLastNamedCode) {
        const MemoryType& type = kNamedMemoryTypes[code - kFirstNamedCode];
        VornPrint("%s", type.Text);
        return type.AdvancedBoard;
    }
    if (code == 0) VornPrint("%s", "显存类型检测错误");
    // Codes above the table, such as 11, print as a bare number and count as fast memory.
    VornPrint("显存类型 %d", (int)code);
    return 1;
}

// The driver returns an untyped pointer, so the type named by the caller must match the id;
// nothing checks the pairing. An id the driver does not know gives NULL, which the callers test
// before calling.
template <typename Function>
Function Resolve(NvapiQueryInterfaceFn queryInterface, uint32_t interfaceId) {
    return reinterpret_cast<Function>(queryInterface(interfaceId));
}

// The driver's answers, each left at its empty start when its query is missing or fails.
struct NvidiaAnswers {
    NvPhysicalGpuHandle Gpus[NVAPI_MAX_PHYSICAL_GPUS];
    uint32_t GpuCount;
    uint32_t FrameBufferKB;
    uint32_t CoreCount;
    NvAPI_ShortString FullName;
    uint32_t BusWidthBits;
    uint32_t BusSecondValue;
    int32_t MemoryType;
    NV_GPU_CLOCK_FREQUENCIES_V2 Clocks;
};

// Runs steps after a successful initialisation; returns the clock query's status.
NvAPI_Status AskDriver(NvapiQueryInterfaceFn queryInterface, NvidiaAnswers* answers, GraphicsFacts* facts) {
    NvapiEnumPhysicalGPUsFn enumGpus = Resolve<NvapiEnumPhysicalGPUsFn>(queryInterface, NvapiIdEnumPhysicalGPUs);
    if (enumGpus != NULL) enumGpus(answers->Gpus, &answers->GpuCount);
    NvPhysicalGpuHandle gpu = answers->Gpus[0];

    NvapiGpuUint32Fn frameBuffer = Resolve<NvapiGpuUint32Fn>(queryInterface, NvapiIdGetPhysicalFrameBufferSize);
    if (frameBuffer != NULL) frameBuffer(gpu, &answers->FrameBufferKB);

    NvapiGpuUint32Fn coreCount = Resolve<NvapiGpuUint32Fn>(queryInterface, NvapiIdGetGpuCoreCount);
    if (coreCount != NULL) coreCount(gpu, &answers->CoreCount);
    facts->ShaderCount = (uint16_t)answers->CoreCount;

    NvapiGpuGetFullNameFn fullName = Resolve<NvapiGpuGetFullNameFn>(queryInterface, NvapiIdGetFullName);
    if (fullName != NULL) fullName(gpu, answers->FullName);
    // The driver may fill the whole buffer without a terminator.
    char printable[NVAPI_SHORT_STRING_MAX];
    memcpy(printable, answers->FullName, sizeof printable - 1);
    printable[sizeof printable - 1] = '\0';
    VornPrint("本机为 %s 显卡\n", printable);

    NvapiGpuGetBusWidthFn busWidth = Resolve<NvapiGpuGetBusWidthFn>(queryInterface, NvapiIdGetBusWidth);
    if (busWidth != NULL) busWidth(gpu, &answers->BusWidthBits, &answers->BusSecondValue);
    facts->BusWidthBits = (uint16_t)answers->BusWidthBits;

    NvapiGpuGetMemoryTypeFn memoryType = Resolve<NvapiGpuGetMemoryTypeFn>(queryInterface, NvapiIdGetMemoryType);
    if (memoryType != NULL) memoryType(gpu, &answers->MemoryType);
    facts->AdvancedBoard = PrintMemoryType(answers->MemoryType);
    VornPrint("\t");

    answers->Clocks.version = NV_GPU_CLOCK_FREQUENCIES_VER_2;
    answers->Clocks.ClockTypeAndReserved = NV_GPU_CLOCK_FREQUENCIES_BOOST_CLOCK;
    NvapiGpuGetAllClockFrequenciesFn clocks =
        Resolve<NvapiGpuGetAllClockFrequenciesFn>(queryInterface, NvapiIdGetAllClockFrequencies);
    NvAPI_Status clockStatus = clocks != NULL ? clocks(gpu, &answers->Clocks) : NVAPI_ERROR;

    facts->CoreClockMHz = (uint16_t)(answers->Clocks.domain[NVAPI_GPU_PUBLIC_CLOCK_GRAPHICS].FrequencyKHz / 1000);
    uint32_t memoryClockMHz = answers->Clocks.domain[NVAPI_GPU_PUBLIC_CLOCK_MEMORY].FrequencyKHz / 1000;
    if (answers->MemoryType > kLastUnhalvedCode) memoryClockMHz /= 2;
    facts->MemoryClockMHz = (uint16_t)memoryClockMHz;
    return clockStatus;
}

}  // namespace

bool ProbeNvidia(GraphicsFacts* facts) {
    facts->MemoryMB = 0;
    HMODULE library = LoadSystemLibrary("nvapi.dll");
    if (library == NULL) return false;
    NvapiQueryInterfaceFn queryInterface = reinterpret_cast<NvapiQueryInterfaceFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "nvapi_QueryInterface")));
    NvapiInitializeFn initialize =
        queryInterface != NULL ? Resolve<NvapiInitializeFn>(queryInterface, NvapiIdInitialize) : NULL;
    if (initialize == NULL || initialize() != NVAPI_OK) {
        FreeLibrary(library);
        return false;
    }

    NvidiaAnswers answers;
    memset(&answers, 0, sizeof answers);
    NvAPI_Status clockStatus = AskDriver(queryInterface, &answers, facts);
    // Each successful initialisation holds a reference in the driver; a game that keeps
    // nvapi.dll loaded would otherwise gain one with every call.
    NvapiUnloadFn unload = Resolve<NvapiUnloadFn>(queryInterface, NvapiIdUnload);
    if (unload != NULL) unload();
    FreeLibrary(library);
    if (clockStatus != NVAPI_OK) return false;
    facts->MemoryMB = (uint16_t)(answers.FrameBufferKB / 1024);
    return true;
}
