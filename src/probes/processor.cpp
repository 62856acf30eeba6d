/*
 * Fills a ProcessorFacts record from the system, the registry and kernel32, printing what it finds
 * on the way. The processor name is read before the cores are counted, because the commentary line
 * chosen afterwards depends on its letters. A core count of 0 means that none could be had, and
 * the logical count then takes its place.
 */
#include "probes/processor.h"

#include <stdlib.h>
#include <string.h>

#include "platform.h"
#include "probes/registry_read.h"

namespace {

typedef BOOL(WINAPI* GetLogicalProcessorInformationFn)(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION buffer,
                                                       DWORD* length);

// A platform that keeps asking for a larger buffer would otherwise hang the game.
const int MaxInformationCalls = 8;

uint16_t PhysicalMemoryFromBytes(DWORDLONG totalBytes) {
    // Counts whole 64 MB blocks and adds one: 8,500,000,000 bytes give 126 + 1 blocks, or 8128 MB,
    // and an exact multiple gains a block too. The cap comes before the cast, which would
    // otherwise wrap.
    uint64_t megabytes = 64 * ((uint64_t)(totalBytes >> 26) + 1);
    return megabytes > MaxPhysicalMemoryMB ? MaxPhysicalMemoryMB : (uint16_t)megabytes;
}

const char* LogicalProcessorLine(const ProcessorFacts& facts) {
    // Ryzen is tested first, since IsAmdProcessor holds for it too.
    if (IsRyzenProcessor(facts)) return "CPU逻辑核心数:%d，AMD RyZen架构\n";
    if (IsAmdProcessor(facts)) return "CPU逻辑核心数:%d，AMD推土机、打桩机、挖掘机架构\n";
    return "CPU逻辑核心数:%d，支持超线程\n";
}

}  // namespace

bool IsAmdProcessor(const ProcessorFacts& facts) { return facts.ProcessorName[0] == 'A'; }

// In "AMD Ryzen 5" index 4 holds the R; "AMD FX" has an F there.
bool IsRyzenProcessor(const ProcessorFacts& facts) {
    return IsAmdProcessor(facts) && facts.ProcessorName[4] == 'R';
}

uint16_t CountPhysicalCores() {
    HMODULE kernel = GetModuleHandleA("kernel32");
    if (kernel == NULL) return 0;
    GetLogicalProcessorInformationFn getInformation = reinterpret_cast<GetLogicalProcessorInformationFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetLogicalProcessorInformation")));
    if (getInformation == NULL) return 0;

    PSYSTEM_LOGICAL_PROCESSOR_INFORMATION buffer = NULL;
    DWORD allocated = 0;
    DWORD length = 0;
    bool succeeded = false;
    // The first call, with no buffer and length 0, fails and puts the needed size in length; the
    // next fills a buffer of that size, or asks again if the size has grown.
    for (int call = 0; call < MaxInformationCalls; ++call) {
        if (getInformation(buffer, &length)) {
            succeeded = true;
            break;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || length == 0) break;
        free(buffer);
        buffer = static_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION>(malloc(length));
        allocated = buffer != NULL ? length : 0;
        if (buffer == NULL) break;
    }

    uint16_t count = 0;
    if (succeeded && buffer != NULL) {
        DWORD filled = length < allocated ? length : allocated;
        DWORD entries = filled / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION);
        // Windows gives one such record per physical core, however many threads the core runs.
        for (DWORD i = 0; i < entries; ++i)
            if (buffer[i].Relationship == RelationProcessorCore) ++count;
    }
    free(buffer);
    if (count != 0) VornPrint("CPU物理核心数:%d\n", count);
    return count;
}

void ProbeProcessor(ProcessorFacts* facts) {
    SYSTEM_INFO system;
    memset(&system, 0, sizeof system);
    GetSystemInfo(&system);
    facts->LogicalProcessors = (uint16_t)system.dwNumberOfProcessors;

    MEMORYSTATUSEX memory;
    memset(&memory, 0, sizeof memory);
    memory.dwLength = sizeof memory;
    GlobalMemoryStatusEx(&memory);
    facts->PhysicalMemoryMB = PhysicalMemoryFromBytes(memory.ullTotalPhys);

    HKEY key = OpenMachineKeyForReading("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
    // Without the key, ClockMHz and ProcessorName keep what the caller put there, so the name must
    // already be a terminated string.
    if (key != NULL) {
        facts->ClockMHz = ReadRegistryDword(key, "~MHz");
        ReadRegistryText(key, "ProcessorNameString", facts->ProcessorName, sizeof facts->ProcessorName);
    }
    VornPrint("CPU名称: %s\n", facts->ProcessorName);

    facts->PhysicalCores = CountPhysicalCores();
    if (facts->PhysicalCores == 0) {
        facts->PhysicalCores = facts->LogicalProcessors;
        VornPrint("CPU物理核心数获得失败\nCPU逻辑核心数为:%d", facts->LogicalProcessors);
    }
    if (facts->LogicalProcessors > facts->PhysicalCores)
        VornPrint(LogicalProcessorLine(*facts), facts->LogicalProcessors);
    VornPrint("CPU核心频率: %d MHZ\n物理内存大小: %d M\n", (int)facts->ClockMHz, facts->PhysicalMemoryMB);

    if (key != NULL) RegCloseKey(key);
}
