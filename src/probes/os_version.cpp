/*
 * Reads the Windows version from the registry, preferring the numeric values and falling back to
 * the version text, and asks kernel32 whether the process runs under WOW64.
 */
#include "probes/os_version.h"

#include <stdlib.h>

#include "platform.h"
#include "probes/registry_read.h"

namespace {

typedef BOOL(WINAPI* IsWow64ProcessFn)(HANDLE process, BOOL* wow64);

// A position the string does not reach, or that holds no digit, reads as 0.
uint32_t DigitAt(const unsigned char* text, DWORD length, DWORD position) {
    if (text == NULL || position >= length) return 0;
    unsigned char c = text[position];
    return c >= '0' && c <= '9' ? (uint32_t)(c - '0') : 0;
}

}  // namespace

void ProbeOsVersion(OsVersion* version) {
    version->Major = 0;
    version->Minor = 0;
    HKEY key = OpenMachineKeyForReading("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    if (key == NULL) return;
    version->Major = ReadRegistryDword(key, "CurrentMajorVersionNumber");
    version->Minor = ReadRegistryDword(key, "CurrentMinorVersionNumber");
    // Windows before 10 has only the text: "6.1" gives 6 from position 0 and 1 from position 2.
    // The numbers go first because Windows 10 leaves the text at "6.3".
    if (version->Major == 0) {
        DWORD length;
        unsigned char* text = ReadRegistryBytes(key, "CurrentVersion", &length);
        version->Major = DigitAt(text, length, 0);
        version->Minor = DigitAt(text, length, 2);
        free(text);
    }
    RegCloseKey(key);
}

bool IsWow64() {
    BOOL wow64 = FALSE;
    HMODULE kernel = GetModuleHandleA("kernel32");
    // Looked up at run time, so a Windows without the function counts as not WOW64 instead of
    // refusing to load the program.
    IsWow64ProcessFn isWow64Process =
        kernel == NULL ? NULL
                       : reinterpret_cast<IsWow64ProcessFn>(
                             reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")));
    if (isWow64Process == NULL) return false;
    if (!isWow64Process(GetCurrentProcess(), &wow64)) {
        VornPrint("Fail to fnIsWow64Process");
        return false;
    }
    return wow64 != 0;
}
