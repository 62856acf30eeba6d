#pragma once

#include <stdint.h>

struct OsVersion {
    uint32_t Major;  // as the registry gives it; 0 when nothing could be read
    uint32_t Minor;
};

// Reads the Windows version from the registry. Prints nothing.
void ProbeOsVersion(OsVersion* version);

// True when this 32-bit process runs on a 64-bit edition of Windows.
bool IsWow64();
