// Describes the processor, memory and Windows version of a simulated PC for the tests of the
// two system scorers.
#pragma once

#include <stdint.h>

#include <string>

#include "sim.h"

namespace system_pc {

struct Pc {
    const char* Name;  // ProcessorNameString
    int Cores;
    DWORD Logical;
    DWORD ClockMHz;
    uint16_t MemoryMB;  // what the probe reports: a multiple of 64, at least 64
    DWORD Major;        // 0: no version values at all
    DWORD Minor;
    bool Wow64;
};

inline void Describe(machine::Machine& machine, const Pc& pc) {
    const DWORDLONG MB = 1024ull * 1024;
    machine.Kernel.NumberOfProcessors = pc.Logical;
    machine.Kernel.ProcessorInformation.Entries.assign(1, RelationProcessorPackage);
    for (int i = 0; i < pc.Cores; ++i) {
        machine.Kernel.ProcessorInformation.Entries.push_back(RelationCache);
        machine.Kernel.ProcessorInformation.Entries.push_back(RelationProcessorCore);
    }
    // The probe reports 64 MB more than the whole 64 MB blocks it finds.
    machine.Kernel.TotalPhysBytes = (pc.MemoryMB - 64) * MB + 63 * MB + 123;
    machine::SetRegistryDword(machine, machine::kProcessorKey, "~MHz", pc.ClockMHz);
    machine::SetRegistryString(machine, machine::kProcessorKey, "ProcessorNameString", pc.Name);
    // Windows before 10 has only the version text; 10 and later have the numbers too.
    if (pc.Major >= 10) {
        machine::SetRegistryDword(machine, machine::kVersionKey, "CurrentMajorVersionNumber", pc.Major);
        machine::SetRegistryDword(machine, machine::kVersionKey, "CurrentMinorVersionNumber", pc.Minor);
        machine::SetRegistryString(machine, machine::kVersionKey, "CurrentVersion", "6.3");
    } else if (pc.Major != 0) {
        machine::SetRegistryString(machine, machine::kVersionKey, "CurrentVersion",
                               std::to_string(pc.Major) + "." + std::to_string(pc.Minor));
    }
    machine.Kernel.Wow64 = pc.Wow64 ? TRUE : FALSE;
}

// The commentary after the processor probe's lines, which end with the memory size.
inline std::string AfterProcessorLines(const std::string& output) {
    const std::string memoryLine = "物理内存大小: ";
    size_t at = output.find(memoryLine);
    if (at == std::string::npos) return "<no processor lines>";
    size_t end = output.find(" M\n", at);
    return end == std::string::npos ? "<no memory size>" : output.substr(end + 3);
}

}  // namespace system_pc
