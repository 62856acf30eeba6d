// The NVIDIA driver interface library of the simulated PC: nvapi_QueryInterface hands out
// each operation by its interface ID, and every operation answers from the machine.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "exports.h"
#include "sim.h"

namespace sim {
namespace {

const NvAPI_Status kInvalidArgument = -5;            // NVAPI_INVALID_ARGUMENT
const NvAPI_Status kExpectedPhysicalGpuHandle = -101;  // NVAPI_EXPECTED_PHYSICAL_GPU_HANDLE
const uintptr_t kFirstGpuHandle = 0x00d10000u;

const machine::Nvapi& Driver() { return Current().NvidiaDriver; }

// Held to NVAPI_MAX_PHYSICAL_GPUS because EnumPhysicalGPUs writes this many handles into a
// caller's array of that size.
uint32_t EnumeratedGpus() {
    return std::min<uint32_t>(Driver().GpuCount.Value, NVAPI_MAX_PHYSICAL_GPUS);
}

// Handles are made up from the index, 0x100 apart: index 2 gives 0x00d10200. GpuIndex finds the
// index again by rebuilding each handle, so the two must agree on this formula.
NvPhysicalGpuHandle HandleOf(uint32_t index) {
    return reinterpret_cast<NvPhysicalGpuHandle>(kFirstGpuHandle + 0x100u * index);
}

// Index of the GPU a handle names, or -1 when the driver never handed it out.
int GpuIndex(NvPhysicalGpuHandle handle) {
    for (uint32_t i = 0; i < EnumeratedGpus(); ++i)
        if (HandleOf(i) == handle) return (int)i;
    return -1;
}

// Answers a one-value query: the first GPU from the machine's answer, later ones from OtherGpus.
NvAPI_Status AnswerValue(NvPhysicalGpuHandle gpu, uint32_t* value, const machine::NvapiAnswer& first, uint32_t other) {
    int index = GpuIndex(gpu);
    // The handle is judged before the pointer, so a call with both wrong reports the handle. The
    // other queries keep the same order.
    if (index < 0) return kExpectedPhysicalGpuHandle;
    if (value == nullptr) return kInvalidArgument;
    // The machine's status applies to the first GPU only; a later one answers NVAPI_OK with its
    // value.
    if (index > 0) {
        *value = other;
        return NVAPI_OK;
    }
    // On a failure the caller's value stays as it was.
    if (first.Status != NVAPI_OK) return first.Status;
    *value = first.Value;
    return NVAPI_OK;
}

const NvAPI_Status kApiNotInitialized = -4;  // NVAPI_API_NOT_INITIALIZED

// The driver counts its users: each successful initialisation wants one unload.
NvAPI_Status NVAPI_CALL Initialize() {
    detail::RecordCall("NvAPI_Initialize");
    // Counts attempts, failed ones included, whereas NvapiInitialized below is reached only on
    // success.
    ++detail::MutableTrace().NvapiInitializeCalls;
    if (Driver().InitializeStatus != NVAPI_OK) return Driver().InitializeStatus;
    detail::NvapiInitialized();
    return NVAPI_OK;
}

NvAPI_Status NVAPI_CALL Unload() {
    detail::RecordCall("NvAPI_Unload");
    ++detail::MutableTrace().NvapiUnloadCalls;
    // Taken before the count changes: the unload that matches the last initialisation must still
    // see a count of 1 and return NVAPI_OK.
    bool initialized = NvapiInitializations() > 0;
    detail::NvapiUnloaded();  // an unload too many shows as a negative count
    return initialized ? NVAPI_OK : kApiNotInitialized;
}

NvAPI_Status NVAPI_CALL EnumPhysicalGPUs(NvPhysicalGpuHandle handles[NVAPI_MAX_PHYSICAL_GPUS], uint32_t* count) {
    detail::RecordCall("NvAPI_EnumPhysicalGPUs");
    if (handles == nullptr || count == nullptr) return kInvalidArgument;
    // A failed enumeration leaves both the array and the count untouched. On success, slots past
    // the count are not written either.
    if (Driver().GpuCount.Status != NVAPI_OK) return Driver().GpuCount.Status;
    for (uint32_t i = 0; i < EnumeratedGpus(); ++i) handles[i] = HandleOf(i);
    *count = EnumeratedGpus();
    return NVAPI_OK;
}

NvAPI_Status NVAPI_CALL GetPhysicalFrameBufferSize(NvPhysicalGpuHandle gpu, uint32_t* kilobytes) {
    detail::RecordCall("NvAPI_GPU_GetPhysicalFrameBufferSize");
    return AnswerValue(gpu, kilobytes, Driver().FrameBufferKB, Driver().OtherGpus.FrameBufferKB);
}

NvAPI_Status NVAPI_CALL GetGpuCoreCount(NvPhysicalGpuHandle gpu, uint32_t* cores) {
    detail::RecordCall("NvAPI_GPU_GetGpuCoreCount");
    return AnswerValue(gpu, cores, Driver().CoreCount, Driver().OtherGpus.CoreCount);
}

NvAPI_Status NVAPI_CALL GetFullName(NvPhysicalGpuHandle gpu, NvAPI_ShortString name) {
    detail::RecordCall("NvAPI_GPU_GetFullName");
    int index = GpuIndex(gpu);
    if (index < 0) return kExpectedPhysicalGpuHandle;
    if (name == nullptr) return kInvalidArgument;
    // Only the first GPU can fail to give its name; a later one takes its text from OtherGpus.
    if (index == 0 && Driver().NameStatus != NVAPI_OK) return Driver().NameStatus;
    const std::string& text = index == 0 ? Driver().FullName : Driver().OtherGpus.FullName;
    // A name of 64 bytes or more fills the buffer with no room for a terminator.
    std::memcpy(name, text.c_str(), std::min<size_t>(text.size() + 1, NVAPI_SHORT_STRING_MAX));
    return NVAPI_OK;
}

NvAPI_Status NVAPI_CALL GetBusWidth(NvPhysicalGpuHandle gpu, uint32_t* busWidthBits, uint32_t* secondValue) {
    detail::RecordCall("NvAPI_GPU_GetBusWidth");
    // Checked ahead of AnswerValue so that a call that fails for this pointer has not already
    // written the bus width. The handle is still looked at first, to keep the order of errors the
    // other queries have.
    if (secondValue == nullptr) return GpuIndex(gpu) < 0 ? kExpectedPhysicalGpuHandle : kInvalidArgument;
    NvAPI_Status status = AnswerValue(gpu, busWidthBits, Driver().BusWidthBits, Driver().OtherGpus.BusWidthBits);
    if (status == NVAPI_OK) *secondValue = 1;
    return status;
}

NvAPI_Status NVAPI_CALL GetMemoryType(NvPhysicalGpuHandle gpu, int32_t* memoryType) {
    detail::RecordCall("NvAPI_GPU_GetMemoryType");
    uint32_t code;
    // A null memoryType is passed on as a null value pointer, which leaves AnswerValue to choose
    // between the handle error and the argument error. It sets code only when it returns NVAPI_OK,
    // so code is read only in that case.
    NvAPI_Status status = AnswerValue(gpu, memoryType ? &code : nullptr, Driver().MemoryType,
                                      (uint32_t)Driver().OtherGpus.MemoryType);
    if (status == NVAPI_OK) *memoryType = (int32_t)code;
    return status;
}

// Checks the structure's version the way the driver does and answers only the boost clocks,
// then fills the graphics and memory domains; on any failure the structure is left as it came.
NvAPI_Status NVAPI_CALL GetAllClockFrequencies(NvPhysicalGpuHandle gpu, NV_GPU_CLOCK_FREQUENCIES_V2* clocks) {
    detail::RecordCall("NvAPI_GPU_GetAllClockFrequencies");
    int index = GpuIndex(gpu);
    if (index < 0) return kExpectedPhysicalGpuHandle;
    if (clocks == nullptr) return kInvalidArgument;
    if (clocks->version != NV_GPU_CLOCK_FREQUENCIES_VER_2) return NVAPI_INCOMPATIBLE_STRUCT_VERSION;
    // The whole field is compared, not masked, so a request for boost clocks with any further bit
    // set is refused too.
    if (clocks->ClockTypeAndReserved != NV_GPU_CLOCK_FREQUENCIES_BOOST_CLOCK) return kInvalidArgument;
    if (index == 0 && Driver().ClockStatus != NVAPI_OK) return Driver().ClockStatus;
    uint32_t graphicsKHz = index == 0 ? Driver().GraphicsClockKHz : Driver().OtherGpus.GraphicsClockKHz;
    uint32_t memoryKHz = index == 0 ? Driver().MemoryClockKHz : Driver().OtherGpus.MemoryClockKHz;
    // Clears what the caller left in the array, so that every domain but the two filled below
    // reads as zero.
    std::memset(clocks->domain, 0, sizeof clocks->domain);
    clocks->domain[NVAPI_GPU_PUBLIC_CLOCK_GRAPHICS] = {1u, graphicsKHz};
    clocks->domain[NVAPI_GPU_PUBLIC_CLOCK_MEMORY] = {1u, memoryKHz};
    return NVAPI_OK;
}

// The function pointer is stored without its type. Whoever gets it from NvapiQueryInterfaceSim
// must cast it back to the exact signature and calling convention before calling it.
struct Operation {
    uint32_t InterfaceId;
    void* Function;
};

// An operation can be reached from outside only through its row here; an ID without a row is
// answered with nullptr.
const Operation kOperations[] = {
    {NvapiIdInitialize, reinterpret_cast<void*>(&Initialize)},
    {NvapiIdUnload, reinterpret_cast<void*>(&Unload)},
    {NvapiIdEnumPhysicalGPUs, reinterpret_cast<void*>(&EnumPhysicalGPUs)},
    {NvapiIdGetPhysicalFrameBufferSize, reinterpret_cast<void*>(&GetPhysicalFrameBufferSize)},
    {NvapiIdGetGpuCoreCount, reinterpret_cast<void*>(&GetGpuCoreCount)},
    {NvapiIdGetFullName, reinterpret_cast<void*>(&GetFullName)},
    {NvapiIdGetBusWidth, reinterpret_cast<void*>(&GetBusWidth)},
    {NvapiIdGetMemoryType, reinterpret_cast<void*>(&GetMemoryType)},
    {NvapiIdGetAllClockFrequencies, reinterpret_cast<void*>(&GetAllClockFrequencies)},
};

}  // namespace

void* NVAPI_CALL NvapiQueryInterfaceSim(uint32_t interfaceId) {
    // The ID is turned into text only when calls are being recorded. "0x" with eight digits and
    // the terminator takes 11 of the 16 bytes.
    if (detail::CallsRecorded()) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%08X", (unsigned)interfaceId);
        detail::RecordCall("nvapi_QueryInterface", id);
    }
    const std::vector<uint32_t>& missing = Driver().MissingInterfaces;
    // The machine's list of missing interfaces is asked before the table, so it can hide any
    // operation, including ones implemented here.
    if (std::find(missing.begin(), missing.end(), interfaceId) != missing.end()) return nullptr;
    // Unload has a switch of its own, so a machine can lack it without naming it in
    // MissingInterfaces.
    if (interfaceId == NvapiIdUnload && !Driver().UnloadKnown) return nullptr;
    for (const Operation& operation : kOperations)
        if (operation.InterfaceId == interfaceId) return operation.Function;
    return nullptr;
}

}  // namespace sim
