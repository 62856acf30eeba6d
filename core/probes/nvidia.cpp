// Describes an NVIDIA board through the driver interface: its name, memory, shaders, clocks and bus
// width.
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

// PrintMemoryType indexes this by code minus kFirstNamedCode, so the order of the entries is part
// of the mapping: code 8 takes entry 7, GDDR5, and yields 1.
const MemoryType kNamedMemoryTypes[] = {
    {"显存类型SDR", 0},   {"显存类型DDR1", 0},   {"显存类型DDR2", 0}, {"显存类型GDDR2", 0},
    {"显存类型GDDR3", 0}, {"显存类型GDDR4", 0},  {"显存类型DDR3", 0}, {"显存类型GDDR5", 1},
    {"显存类型LPDDR2", 0}, {"显存类型GDDR5X", 1},
};
const int32_t kFirstNamedCode = 1;
// Must stay in step with the table: ten entries starting at code 1 end at 10, and a larger value
// would read past the array.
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
    // Code 0 prints this text and then the numbered line as well; other codes outside the table,
    // such as 11, print only the number.
    if (code == 0) VornPrint("%s", "显存类型检测错误");
    VornPrint("显存类型 %d", (int)code);
    return 1;
}

// The driver hands out its functions by numeric id through one exported entry point. The result
// can be NULL, so callers test it before calling.
template <typename Function>
Function Resolve(NvapiQueryInterfaceFn queryInterface, uint32_t interfaceId) {
    return reinterpret_cast<Function>(queryInterface(interfaceId));
}

// Runs the queries after a successful initialisation.
void AskInitialisedDriver(NvapiQueryInterfaceFn queryInterface, NvidiaAnswers* answers) {
    NvapiEnumPhysicalGPUsFn enumGpus = Resolve<NvapiEnumPhysicalGPUsFn>(queryInterface, NvapiIdEnumPhysicalGPUs);
    answers->EnumStatus = enumGpus != NULL ? enumGpus(answers->Gpus, &answers->GpuCount) : NVAPI_ERROR;
    // The array was zeroed beforehand, so this handle stays null when the enumeration wrote
    // nothing. The queries below do not depend on EnumStatus; each records a status of its own.
    NvPhysicalGpuHandle gpu = answers->Gpus[0];

    NvapiGpuUint32Fn frameBuffer = Resolve<NvapiGpuUint32Fn>(queryInterface, NvapiIdGetPhysicalFrameBufferSize);
    answers->FrameBufferStatus = frameBuffer != NULL ? frameBuffer(gpu, &answers->FrameBufferKB) : NVAPI_ERROR;

    NvapiGpuUint32Fn coreCount = Resolve<NvapiGpuUint32Fn>(queryInterface, NvapiIdGetGpuCoreCount);
    answers->CoreCountStatus = coreCount != NULL ? coreCount(gpu, &answers->CoreCount) : NVAPI_ERROR;

    NvapiGpuGetFullNameFn fullName = Resolve<NvapiGpuGetFullNameFn>(queryInterface, NvapiIdGetFullName);
    answers->FullNameStatus = fullName != NULL ? fullName(gpu, answers->FullName) : NVAPI_ERROR;

    NvapiGpuGetBusWidthFn busWidth = Resolve<NvapiGpuGetBusWidthFn>(queryInterface, NvapiIdGetBusWidth);
    answers->BusWidthStatus =
        busWidth != NULL ? busWidth(gpu, &answers->BusWidthBits, &answers->BusSecondValue) : NVAPI_ERROR;

    NvapiGpuGetMemoryTypeFn memoryType = Resolve<NvapiGpuGetMemoryTypeFn>(queryInterface, NvapiIdGetMemoryType);
    answers->MemoryTypeStatus = memoryType != NULL ? memoryType(gpu, &answers->MemoryType) : NVAPI_ERROR;

    // NvAPI checks the version field of a structure it is given, so it has to be set before the
    // call, as does the clock type that selects the boost clocks.
    answers->Clocks.version = NV_GPU_CLOCK_FREQUENCIES_VER_2;
    answers->Clocks.ClockTypeAndReserved = NV_GPU_CLOCK_FREQUENCIES_BOOST_CLOCK;
    NvapiGpuGetAllClockFrequenciesFn clocks =
        Resolve<NvapiGpuGetAllClockFrequenciesFn>(queryInterface, NvapiIdGetAllClockFrequencies);
    answers->ClockStatus = clocks != NULL ? clocks(gpu, &answers->Clocks) : NVAPI_ERROR;
}

}  // namespace

void AskNvidiaDriver(NvidiaAnswers* answers) {
    memset(answers, 0, sizeof *answers);
    // The memset left every status at 0, which is NVAPI_OK. This one is set to an error so that
    // the early returns below do not read as success; the other statuses mean something only once
    // initialisation has succeeded.
    answers->InitializeStatus = NVAPI_ERROR;
    HMODULE library = LoadSystemLibrary("nvapi.dll");
    if (library == NULL) return;
    NvapiQueryInterfaceFn queryInterface = LookUp<NvapiQueryInterfaceFn>(library, "nvapi_QueryInterface");
    NvapiInitializeFn initialize =
        queryInterface != NULL ? Resolve<NvapiInitializeFn>(queryInterface, NvapiIdInitialize) : NULL;
    if (initialize == NULL) {
        FreeLibrary(library);
        return;
    }
    answers->DriverFound = true;
    answers->InitializeStatus = initialize();
    // A failed initialisation took no reference, so only the library is released here, without
    // NvAPI_Unload.
    if (answers->InitializeStatus != NVAPI_OK) {
        FreeLibrary(library);
        return;
    }
    AskInitialisedDriver(queryInterface, answers);
    // Each successful initialisation holds a reference in the driver; a game that keeps
    // nvapi.dll loaded would otherwise gain one with every call.
    NvapiUnloadFn unload = Resolve<NvapiUnloadFn>(queryInterface, NvapiIdUnload);
    // Has to come before FreeLibrary, since the function lives in the library.
    if (unload != NULL) unload();
    FreeLibrary(library);
}

void ProbeNvidia(GraphicsFacts* facts) {
    facts->MemoryMB = 0;
    NvidiaAnswers answers;
    AskNvidiaDriver(&answers);
    if (!answers.DriverFound || answers.InitializeStatus != NVAPI_OK) return;

    facts->ShaderCount = (uint16_t)answers.CoreCount;
    // The name may fill its buffer without a terminator, so one byte less is copied and the last
    // is set to zero before "%s" reads it.
    char printable[NVAPI_SHORT_STRING_MAX];
    memcpy(printable, answers.FullName, sizeof printable - 1);
    printable[sizeof printable - 1] = '\0';
    VornPrint("本机为 %s 显卡\n", printable);
    facts->BusWidthBits = (uint16_t)answers.BusWidthBits;
    facts->AdvancedBoard = PrintMemoryType(answers.MemoryType);
    VornPrint("\t");

    facts->CoreClockMHz = (uint16_t)(answers.Clocks.domain[NVAPI_GPU_PUBLIC_CLOCK_GRAPHICS].FrequencyKHz / 1000);
    uint32_t memoryClockMHz = answers.Clocks.domain[NVAPI_GPU_PUBLIC_CLOCK_MEMORY].FrequencyKHz / 1000;
    // With type 8 and 3500000 kHz, the division gives 3500 MHz and the halving 1750; type 2 at
    // 400000 kHz stays at 400.
    if (answers.MemoryType > kLastUnhalvedCode) memoryClockMHz /= 2;
    facts->MemoryClockMHz = (uint16_t)memoryClockMHz;
    // The memory size comes last, so a failed clock query leaves it 0 while the fields above are
    // already filled.
    if (answers.ClockStatus != NVAPI_OK) return;
    facts->MemoryMB = (uint16_t)(answers.FrameBufferKB / 1024);
}
