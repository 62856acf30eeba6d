// Timing and peak memory of a benchmark program, reported on standard error as one line
// the bench script reads:
//   BENCH <name> rounds=<n> us_per_round=<t> peak_working_set_kb=<w> peak_private_kb=<p>
#pragma once

#include <stdio.h>
#include <string.h>
#include <windows.h>

struct BenchMemoryCounters {  // PROCESS_MEMORY_COUNTERS
    DWORD cb;
    DWORD PageFaultCount;
    SIZE_T PeakWorkingSetSize, WorkingSetSize, QuotaPeakPagedPoolUsage, QuotaPagedPoolUsage,
        QuotaPeakNonPagedPoolUsage, QuotaNonPagedPoolUsage, PagefileUsage, PeakPagefileUsage;
};
typedef BOOL(WINAPI* BenchGetProcessMemoryInfoFn)(HANDLE process, BenchMemoryCounters* counters, DWORD size);

inline double BenchSecondsNow() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart / (double)frequency.QuadPart;
}

// Looked up after the timed rounds, so that neither program pays for psapi while timed.
inline bool BenchPeakMemory(BenchMemoryCounters* counters) {
    FARPROC found = GetProcAddress(GetModuleHandleA("kernel32"), "K32GetProcessMemoryInfo");
    if (found == NULL) {
        HMODULE psapi = LoadLibraryExA("psapi.dll", NULL, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (psapi != NULL) found = GetProcAddress(psapi, "GetProcessMemoryInfo");
    }
    memset(counters, 0, sizeof *counters);
    counters->cb = sizeof *counters;
    BenchGetProcessMemoryInfoFn getMemoryInfo =
        reinterpret_cast<BenchGetProcessMemoryInfoFn>(reinterpret_cast<void*>(found));
    return getMemoryInfo != NULL && getMemoryInfo(GetCurrentProcess(), counters, sizeof *counters);
}

inline void BenchReport(const char* name, long rounds, double seconds) {
    BenchMemoryCounters memory;
    BenchPeakMemory(&memory);
    fprintf(stderr, "BENCH %s rounds=%ld us_per_round=%.1f peak_working_set_kb=%lu peak_private_kb=%lu\n", name,
            rounds, seconds * 1e6 / (double)rounds, (unsigned long)(memory.PeakWorkingSetSize / 1024),
            (unsigned long)(memory.PeakPagefileUsage / 1024));
}
