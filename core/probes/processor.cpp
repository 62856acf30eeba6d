// Describes the processor and memory: the platform's answers asked, then read into the facts the
// system scorers use.
#include "probes/processor.h"

#include <stdlib.h>
#include <string.h>

#include "platform.h"
#include "probes/registry_read.h"
#include "probes/system_library.h"

namespace {

// Gathers the platform's raw answers about processor and memory, then turns them into facts and
// printed lines. AskProcessor zeroes its record, fills it from system calls and the registry, and
// takes the core count from CountCoreEntries. ProbeProcessor converts that record, and the vendor
// tests read the name it copied, so the name must be in place before the line for logical
// processors is chosen.
typedef BOOL(WINAPI* GetLogicalProcessorInformationFn)(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION buffer,
                                                       DWORD* length);

// A platform that keeps asking for a larger buffer would otherwise hang the game.
const int kMaxInformationCalls = 8;

uint16_t PhysicalMemoryFromBytes(DWORDLONG totalBytes) {
    // Counts whole 64 MB blocks and adds one: 8500000000 bytes hold 126 blocks, which gives 127 *
    // 64 = 8128. The cap is the largest multiple of 64 that fits in 16 bits.
    uint64_t megabytes = 64 * ((uint64_t)(totalBytes >> 26) + 1);
    return megabytes > kMaxPhysicalMemoryMB ? kMaxPhysicalMemoryMB : (uint16_t)megabytes;
}

const char* LogicalProcessorLine(const ProcessorFacts& facts) {
    // Ryzen is tested first because a Ryzen name passes the AMD test too.
    if (IsRyzenProcessor(facts)) return "CPU逻辑核心数:%d，AMD RyZen架构\n";
    if (IsAmdProcessor(facts)) return "CPU逻辑核心数:%d，AMD推土机、打桩机、挖掘机架构\n";
    return "CPU逻辑核心数:%d，支持超线程\n";
}

}  // namespace

bool IsAmdProcessor(const ProcessorFacts& facts) { return facts.ProcessorName[0] == 'A'; }

bool IsRyzenProcessor(const ProcessorFacts& facts) {
    // In "AMD Ryzen" the R is at position 4. An empty name already fails the first test.
    return IsAmdProcessor(facts) && facts.ProcessorName[4] == 'R';
}

CoreEntries CountCoreEntries() {
    CoreEntries entries = {false, 0};
    HMODULE kernel = GetModuleHandleA("kernel32");
    if (kernel == NULL) return entries;
    GetLogicalProcessorInformationFn getInformation =
        LookUp<GetLogicalProcessorInformationFn>(kernel, "GetLogicalProcessorInformation");
    if (getInformation == NULL) return entries;
    entries.Exported = true;

    PSYSTEM_LOGICAL_PROCESSOR_INFORMATION buffer = NULL;
    DWORD allocated = 0;
    DWORD length = 0;
    bool succeeded = false;
    // The first call passes no buffer and learns the length needed; a later one fills it. The loop
    // allows for the needed length growing between calls.
    for (int call = 0; call < kMaxInformationCalls; ++call) {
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

    if (succeeded && buffer != NULL) {
        // Never counts past the allocation, whatever length the last call reported.
        DWORD filled = length < allocated ? length : allocated;
        DWORD count = filled / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION);
        // Each physical core has one entry, however many threads it runs: four cores with eight
        // threads count as 4.
        for (DWORD i = 0; i < count; ++i)
            if (buffer[i].Relationship == RelationProcessorCore) ++entries.Count;
    }
    free(buffer);
    return entries;
}

void AskProcessor(ProcessorAnswers* answers) {
    memset(answers, 0, sizeof *answers);
    SYSTEM_INFO system;
    memset(&system, 0, sizeof system);
    GetSystemInfo(&system);
    answers->NumberOfProcessors = system.dwNumberOfProcessors;

    MEMORYSTATUSEX memory;
    memset(&memory, 0, sizeof memory);
    // GlobalMemoryStatusEx fails unless the length is set beforehand.
    memory.dwLength = sizeof memory;
    GlobalMemoryStatusEx(&memory);
    answers->TotalPhysBytes = memory.ullTotalPhys;

    HKEY key = OpenMachineKeyForReading("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
    if (key != NULL) {
        answers->MhzFound = ReadRegistryDword(key, "~MHz", &answers->Mhz);
        answers->NameFound = ReadRegistryText(key, "ProcessorNameString", answers->Name, sizeof answers->Name);
        RegCloseKey(key);
    }
    answers->Cores = CountCoreEntries();
}

void ProbeProcessor(ProcessorFacts* facts) {
    ProcessorAnswers answers;
    AskProcessor(&answers);
    facts->LogicalProcessors = (uint16_t)answers.NumberOfProcessors;
    facts->PhysicalMemoryMB = PhysicalMemoryFromBytes(answers.TotalPhysBytes);
    facts->ClockMHz = answers.Mhz;
    memcpy(facts->ProcessorName, answers.Name, sizeof facts->ProcessorName);
    VornPrint("CPU名称: %s\n", facts->ProcessorName);

    facts->PhysicalCores = answers.Cores.Count;
    if (facts->PhysicalCores != 0) VornPrint("CPU物理核心数:%d\n", facts->PhysicalCores);
    if (facts->PhysicalCores == 0) {
        // Taking the logical count makes the two equal, so the comparison below prints no further
        // line.
        facts->PhysicalCores = facts->LogicalProcessors;
        VornPrint("CPU物理核心数获得失败\nCPU逻辑核心数为:%d", facts->LogicalProcessors);
    }
    if (facts->LogicalProcessors > facts->PhysicalCores)
        VornPrint(LogicalProcessorLine(*facts), facts->LogicalProcessors);
    VornPrint("CPU核心频率: %d MHZ\n物理内存大小: %d M\n", (int)facts->ClockMHz, facts->PhysicalMemoryMB);
}
