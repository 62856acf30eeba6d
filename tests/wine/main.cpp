// Wine test program. Wine's Direct3D reads the board it reports when it loads, so each
// scenario is its own process: the environment names the board, and it is written to the
// prefix's registry before any test runs.
//
// Windows before 10 has no CurrentMajorVersionNumber or CurrentMinorVersionNumber, but
// Wine's winecfg writes them for every version it sets. A scenario that sets
// VORN_WINE_WITHOUT_VERSION_NUMBERS has them taken away for its run, so that the version is
// read from the CurrentVersion text as such a Windows gives it, and put back afterwards.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <windows.h>

namespace {

void SetOrClearDword(HKEY key, const char* name, const char* variable) {
    const char* text = getenv(variable);
    if (text == nullptr || *text == 0) {
        RegDeleteValueA(key, name);
        return;
    }
    DWORD value = (DWORD)strtoul(text, nullptr, 0);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void SetOrClearString(HKEY key, const char* name, const char* variable) {
    const char* text = getenv(variable);
    if (text == nullptr || *text == 0) {
        RegDeleteValueA(key, name);
        return;
    }
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), (DWORD)strlen(text) + 1);
}

void ConfigureWineDirect3D() {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Direct3D", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    SetOrClearDword(key, "VideoPciVendorID", "VORN_WINE_VENDOR");
    SetOrClearDword(key, "VideoPciDeviceID", "VORN_WINE_DEVICE");
    SetOrClearString(key, "VideoMemorySize", "VORN_WINE_VIDEO_MB");
    RegCloseKey(key);
}

const char* const kVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const char* const kVersionNumbers[] = {"CurrentMajorVersionNumber", "CurrentMinorVersionNumber"};

struct SavedVersionNumbers {
    bool Present[2] = {};
    DWORD Value[2] = {};
};

SavedVersionNumbers HideVersionNumbers() {
    SavedVersionNumbers saved;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVersionKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return saved;
    for (int i = 0; i < 2; ++i) {
        DWORD size = sizeof saved.Value[i];
        saved.Present[i] = RegQueryValueExA(key, kVersionNumbers[i], nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(&saved.Value[i]), &size) == ERROR_SUCCESS;
        if (saved.Present[i]) RegDeleteValueA(key, kVersionNumbers[i]);
    }
    RegCloseKey(key);
    return saved;
}

void RestoreVersionNumbers(const SavedVersionNumbers& saved) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVersionKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    for (int i = 0; i < 2; ++i)
        if (saved.Present[i])
            RegSetValueExA(key, kVersionNumbers[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved.Value[i]),
                           sizeof saved.Value[i]);
    RegCloseKey(key);
}

}  // namespace

int main(int argc, char** argv) {
    ConfigureWineDirect3D();
    const char* hide = getenv("VORN_WINE_WITHOUT_VERSION_NUMBERS");
    bool hidden = hide != nullptr && *hide != 0;
    SavedVersionNumbers saved;
    if (hidden) saved = HideVersionNumbers();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (hidden) RestoreVersionNumbers(saved);
    return result;
}
