// The Windows version as the scorers see it, and whether the system is 64-bit.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct OsVersion {
    uint32_t Major;  // as the registry gives it; 0 when nothing could be read
    uint32_t Minor;
};

// The first bytes of "CurrentVersion" that are kept: the probe reads positions 0 and 2.
const size_t kVersionTextBytes = 32;

// The registry's version values under SOFTWARE\Microsoft\Windows NT\CurrentVersion.
struct WindowsVersionValues {
    bool MajorFound;  // "CurrentMajorVersionNumber", up to 4 bytes of it
    uint32_t Major;
    bool MinorFound;  // "CurrentMinorVersionNumber"
    uint32_t Minor;
    bool TextFound;   // "CurrentVersion", whatever its type
    uint32_t TextLength;  // bytes kept in Text, the terminator included when the value has one
    unsigned char Text[kVersionTextBytes];
};

// The grading reads "CurrentVersion" only without a major version number; a description of
// the PC wants it always.
enum class VersionTextReading { WhenMajorIsZero, Always };

// Reads the version values. Prints nothing.
void ReadWindowsVersionValues(WindowsVersionValues* values, VersionTextReading textReading);

// Reads the Windows version from the registry. Prints nothing.
void ProbeOsVersion(OsVersion* version);

// What kernel32's IsWow64Process answers for this process.
struct Wow64Answer {
    bool Exported;       // looked up at run time: Windows XP before SP2 lacks it
    bool CallSucceeded;
    bool Wow64;          // when the call succeeded
};

// Asks IsWow64Process. Prints nothing.
void AskIsWow64Process(Wow64Answer* answer);

// True when this 32-bit process runs on a 64-bit edition of Windows.
bool IsWow64();

// GetVersionExA's dwMajorVersion; 0 when the call fails. Prints nothing.
uint32_t AskVersionExMajor();
