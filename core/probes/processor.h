// The processor and memory probe: the platform's raw answers and the facts the system scorers read
// from them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform.h"

const size_t kProcessorNameBytes = 50;

struct ProcessorFacts {
    uint16_t PhysicalMemoryMB;  // a multiple of 64, at most 65472
    uint16_t LogicalProcessors;
    uint32_t ClockMHz;
    uint16_t PhysicalCores;     // never 0 after ProbeProcessor
    char ProcessorName[kProcessorNameBytes];
};

const uint16_t kMaxPhysicalMemoryMB = 65472;

// What the platform's logical-processor information says of the processor cores.
struct CoreEntries {
    bool Exported;   // kernel32 has GetLogicalProcessorInformation
    uint16_t Count;  // processor-core entries; 0 when the call could not be made to succeed
};

// What the platform answers about the processor and the memory, before any reading of it.
struct ProcessorAnswers {
    DWORD NumberOfProcessors;  // GetSystemInfo
    DWORDLONG TotalPhysBytes;  // GlobalMemoryStatusEx; 0 when it writes nothing
    bool MhzFound;             // the registry's "~MHz", up to 4 bytes of it
    uint32_t Mhz;
    bool NameFound;            // the registry's "ProcessorNameString", as ProcessorName holds it
    char Name[kProcessorNameBytes];
    CoreEntries Cores;
};

// Asks the platform everything ProbeProcessor grades by. Prints nothing.
void AskProcessor(ProcessorAnswers* answers);

// Fills an all-zero record and prints what it found.
void ProbeProcessor(ProcessorFacts* facts);

// Counts the processor-core entries of the platform's logical-processor information; 0 when
// unknown. Prints nothing.
CoreEntries CountCoreEntries();

// The vendor tests of the system scorers: a name starting "A" is AMD, and "A...R" Ryzen.
bool IsAmdProcessor(const ProcessorFacts& facts);
bool IsRyzenProcessor(const ProcessorFacts& facts);
