// Wine test program. Wine's Direct3D reads the board it reports when it loads, so each
// scenario is its own process: the environment names the board, and it is written to the
// prefix's registry before any test runs.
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

}  // namespace

int main(int argc, char** argv) {
    ConfigureWineDirect3D();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
