// kernel32 and user32 answers of the simulated PC.
#include <cstring>
#include <unistd.h>

#include "exports.h"
#include "sim.h"

// Fills the Windows structures with the machine's values from Current().Kernel and with fixed
// figures for the rest. The queries that can fail set a last error and return FALSE before writing
// an answer, except that GetLogicalProcessorInformationSim reports the length it needs. Most
// functions leave a record in the trace, and some also count their calls; for the processor list
// that count steers the answer. The interlocked functions and Sleep at the end are real operations
// on the host.
void WINAPI GetSystemInfo(LPSYSTEM_INFO info) {
    sim::detail::RecordCall("GetSystemInfo");
    std::memset(info, 0, sizeof *info);
    info->dwPageSize = 4096;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7ffeffff);
    info->dwNumberOfProcessors = sim::Current().Kernel.NumberOfProcessors;
    info->dwActiveProcessorMask = 1;
    info->dwProcessorType = 586;
    info->dwAllocationGranularity = 65536;
}

BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
    const machine::Kernel32& kernel = sim::Current().Kernel;
    sim::detail::RecordCall("GlobalMemoryStatusEx");
    // The caller must set dwLength before calling, as on Windows. A wrong size and a machine told
    // to fail end in the same error.
    if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX) || !kernel.MemoryStatusResult) {
        sim::detail::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    status->dwMemoryLoad = 30;
    status->ullTotalPhys = kernel.TotalPhysBytes;
    // The other figures follow from the physical size: 8 GB gives 4 GB available, a 16 GB page
    // file and 8 GB of that free.
    status->ullAvailPhys = kernel.TotalPhysBytes / 2;
    status->ullTotalPageFile = kernel.TotalPhysBytes * 2;
    status->ullAvailPageFile = kernel.TotalPhysBytes;
    status->ullTotalVirtual = 0x7ffe0000;
    status->ullAvailVirtual = 0x70000000;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
    const machine::Kernel32& kernel = sim::Current().Kernel;
    ++sim::detail::MutableTrace().VersionExCalls;
    sim::detail::RecordCall("GetVersionExA");
    // Only the plain structure's size is accepted, so a caller passing the longer OSVERSIONINFOEXA
    // is refused.
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) || !kernel.VersionExResult) {
        sim::detail::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwMajorVersion = kernel.VersionExMajor;
    info->dwMinorVersion = kernel.VersionExMinor;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = 2;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) {
    const std::string& folder = sim::Current().Kernel.SystemDirectory;
    sim::detail::RecordCall("GetSystemDirectoryA");
    // The size must leave room for the terminator. For a folder of 19 characters, a size of 19
    // returns 20 and copies nothing, while a size of 20 copies it and returns 19.
    if (buffer == nullptr || size <= folder.size()) return (UINT)folder.size() + 1;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return (UINT)folder.size();
}

HANDLE WINAPI GetCurrentProcess() {
    sim::detail::RecordCall("GetCurrentProcess");
    // The pseudo handle Windows uses for the current process; it needs no closing.
    return reinterpret_cast<HANDLE>(-1);
}

HWND WINAPI GetDesktopWindow() {
    sim::detail::RecordCall("GetDesktopWindow");
    return reinterpret_cast<HWND>(0x10010);
}

namespace sim {

// Answers as Windows does: too small a buffer gets ERROR_INSUFFICIENT_BUFFER and the length
// needed. A machine may make that length keep growing, or never be enough.
BOOL WINAPI GetLogicalProcessorInformationSim(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION buffer, DWORD* length) {
    const machine::LogicalProcessorInformation& info = Current().Kernel.ProcessorInformation;
    int call = ++detail::MutableTrace().LogicalProcessorInformationCalls;
    detail::RecordCall("GetLogicalProcessorInformation");
    if (length == nullptr) {
        detail::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Any error other than a short buffer ends the call here, with *length untouched.
    if (info.FailError != 0 && info.FailError != ERROR_INSUFFICIENT_BUFFER) {
        detail::SetLastError(info.FailError);
        return FALSE;
    }
    const DWORD entrySize = sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION);
    DWORD required = (DWORD)info.Entries.size() * entrySize + info.ExtraBytes;
    bool neverEnough = info.FailError == ERROR_INSUFFICIENT_BUFFER;
    // The call count, not the buffer, drives the growth. With four entries, no extra bytes and
    // GrowTimes 2, the calls ask for five entries' room, then six, then four, so a caller that
    // allocates what it was last told succeeds on the third. When the buffer is never enough, the
    // demand rises by one entry at each call.
    if (neverEnough || (unsigned)call <= info.GrowTimes) required += entrySize * (DWORD)call;
    if (neverEnough || buffer == nullptr || *length < required) {
        *length = required;
        detail::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    unsigned char* bytes = reinterpret_cast<unsigned char*>(buffer);
    // Only the required bytes are written, so the rest of a larger buffer keeps its content.
    std::memset(bytes, 0xCD, required);
    // A trailing part of an entry reads as a core, so counting it shows.
    std::memset(bytes + required - info.ExtraBytes, 0, info.ExtraBytes);
    for (size_t i = 0; i < info.Entries.size(); ++i) {
        SYSTEM_LOGICAL_PROCESSOR_INFORMATION entry;
        std::memset(&entry, 0, sizeof entry);
        // One processor bit per entry. The remainder keeps the shift within 32 bits, so the entry
        // at index 32 starts again at bit 0.
        entry.ProcessorMask = (ULONG_PTR)1 << (i % 32);
        entry.Relationship = info.Entries[i];
        std::memcpy(bytes + i * entrySize, &entry, entrySize);
    }
    *length = required;
    return TRUE;
}

BOOL WINAPI IsWow64ProcessSim(HANDLE process, BOOL* wow64) {
    const machine::Kernel32& kernel = Current().Kernel;
    ++detail::MutableTrace().IsWow64ProcessCalls;
    detail::RecordCall("IsWow64Process");
    // A failure leaves *wow64 as it was, so the caller must test the result before reading it.
    if (process == nullptr || wow64 == nullptr || !kernel.IsWow64ProcessResult) {
        detail::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *wow64 = kernel.Wow64;
    return TRUE;
}

BOOL WINAPI AddDllDirectorySim(const wchar_t*) {
    detail::RecordCall("AddDllDirectory");
    return FALSE;
}

}  // namespace sim

BOOL WINAPI IsProcessorFeaturePresent(DWORD feature) {
    return feature == PF_XMMI_INSTRUCTIONS_AVAILABLE && sim::Current().Kernel.SseAvailable ? TRUE : FALSE;
}

// The locking primitives touch no simulated state: threads call them outside any lock.
LONG WINAPI InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
    // When the exchange fails, the builtin stores the value it found in comparand; when it
    // succeeds, comparand already equals the old value. Returning it therefore gives the old value
    // both ways: with comparand 0, a target of 0 returns 0 and is replaced, and a target of 2
    // returns 2 and stays.
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

// usleep counts microseconds, so 15 milliseconds become 15000.
void WINAPI Sleep(DWORD milliseconds) { usleep(milliseconds * 1000); }
