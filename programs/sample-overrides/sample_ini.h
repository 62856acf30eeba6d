// The sample of .\evalPerformance.ini made from the PCI ID database: [legacyNV] lists the
// NVIDIA boards of the DX10 generation; [10de], [1002] and [8086] hold commented-out entries
// with the library's default value for every board that section applies to, so that an
// operator only removes the ";" and sets a value. Lines end in CRLF: the file is for Windows.
#pragma once

#include <cstddef>
#include <string>

#include "pci_ids.h"

struct SampleCounts {
    size_t LegacyNv = 0;  // [legacyNV]
    size_t Nvidia = 0;    // [10de]
    size_t Amd = 0;       // [1002]
    size_t Intel = 0;     // [8086]
};

std::string MakeSampleIni(const PciDatabase& database, SampleCounts* counts);
