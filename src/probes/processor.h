#pragma once

#include <stdint.h>

struct ProcessorFacts {
    uint16_t PhysicalMemoryMB;  // a multiple of 64, at most 65472
    uint16_t LogicalProcessors;
    uint32_t ClockMHz;
    uint16_t PhysicalCores;     // never 0 after ProbeProcessor
    char ProcessorName[50];
};

const uint16_t MaxPhysicalMemoryMB = 65472;

// Fills an all-zero record and prints what it found.
void ProbeProcessor(ProcessorFacts* facts);

// Processor cores from the platform's logical-processor information; 0 when unknown.
// Prints the count when it is not 0.
uint16_t CountPhysicalCores();

// The vendor tests of the system scorers: a name starting "A" is AMD, and "A...R" Ryzen.
bool IsAmdProcessor(const ProcessorFacts& facts);
bool IsRyzenProcessor(const ProcessorFacts& facts);
