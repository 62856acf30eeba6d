// Reads the Windows version from the registry, and asks GetVersionEx and IsWow64Process.
#include "probes/os_version.h"

#include <stdlib.h>
#include <string.h>

#include "platform.h"
#include "probes/registry_read.h"
#include "probes/system_library.h"

namespace {

// Takes the Windows version from registry numbers, and from the digits of a version text when the
// major number is zero. ProbeOsVersion has ReadWindowsVersionValues fill a zeroed record, then
// picks digits from its text if needed. The questions to IsWow64Process and GetVersionExA stand
// apart and share no state with the registry path.
typedef BOOL(WINAPI* IsWow64ProcessFn)(HANDLE process, BOOL* wow64);

// A position the string does not reach, or that holds no digit, reads as 0.
uint32_t DigitAt(const unsigned char* text, DWORD length, DWORD position) {
    if (position >= length) return 0;
    unsigned char c = text[position];
    return c >= '0' && c <= '9' ? (uint32_t)(c - '0') : 0;
}

void ReadVersionText(HKEY key, WindowsVersionValues* values) {
    DWORD length;
    unsigned char* text = ReadRegistryBytes(key, "CurrentVersion", &length);
    if (text == NULL) return;
    values->TextFound = true;
    // At most 32 bytes are kept, and a cut text has no terminator, so readers must go by
    // TextLength.
    values->TextLength = length < kVersionTextBytes ? length : (uint32_t)kVersionTextBytes;
    memcpy(values->Text, text, values->TextLength);
    free(text);
}

}  // namespace

void ReadWindowsVersionValues(WindowsVersionValues* values, VersionTextReading textReading) {
    memset(values, 0, sizeof *values);
    HKEY key = OpenMachineKeyForReading("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    if (key == NULL) return;
    values->MajorFound = ReadRegistryDword(key, "CurrentMajorVersionNumber", &values->Major);
    values->MinorFound = ReadRegistryDword(key, "CurrentMinorVersionNumber", &values->Minor);
    // A failed read leaves Major at 0, so a missing number and a stored 0 both lead to the text.
    if (values->Major == 0 || textReading == VersionTextReading::Always) ReadVersionText(key, values);
    RegCloseKey(key);
}

void ProbeOsVersion(OsVersion* version) {
    WindowsVersionValues values;
    ReadWindowsVersionValues(&values, VersionTextReading::WhenMajorIsZero);
    version->Major = values.Major;
    version->Minor = values.Minor;
    if (version->Major == 0) {
        // "6.1" gives 6 and 1, with position 1 the dot. Without a text the length is 0 and both
        // digits read as 0.
        version->Major = DigitAt(values.Text, values.TextLength, 0);
        version->Minor = DigitAt(values.Text, values.TextLength, 2);
    }
}

void AskIsWow64Process(Wow64Answer* answer) {
    memset(answer, 0, sizeof *answer);
    HMODULE kernel = GetModuleHandleA("kernel32");
    IsWow64ProcessFn isWow64Process = kernel == NULL ? NULL : LookUp<IsWow64ProcessFn>(kernel, "IsWow64Process");
    if (isWow64Process == NULL) return;
    answer->Exported = true;
    BOOL wow64 = FALSE;
    answer->CallSucceeded = isWow64Process(GetCurrentProcess(), &wow64) != FALSE;
    answer->Wow64 = answer->CallSucceeded && wow64 != 0;
}

bool IsWow64() {
    Wow64Answer answer;
    AskIsWow64Process(&answer);
    // A missing function gives false silently; only a call that failed prints.
    if (answer.Exported && !answer.CallSucceeded) VornPrint("Fail to fnIsWow64Process");
    return answer.Wow64;
}

uint32_t AskVersionExMajor() {
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof version);
    // GetVersionExA fails unless the structure's size is set first.
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version)) return 0;
    return version.dwMajorVersion;
}
