/* A stand-in for a planted DLL. When any process loads it, it appends one line naming itself
 * and the program that loaded it to the file that VORN_MARKER_FILE names, so a test can tell
 * that a copy in an application or working folder was loaded. It exports nothing useful. */
#include <string.h>
#include <windows.h>

#ifndef MARKER_NAME
#error "build with -DMARKER_NAME=\"the DLL's file name\""
#endif

static void AppendText(HANDLE file, const char* text) {
    DWORD written;
    WriteFile(file, text, (DWORD)strlen(text), &written, NULL);
}

static void RecordLoad(HINSTANCE self) {
    char markerPath[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("VORN_MARKER_FILE", markerPath, sizeof markerPath);
    if (length == 0 || length >= sizeof markerPath) return;
    HANDLE file = CreateFileA(markerPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    char path[MAX_PATH];
    AppendText(file, MARKER_NAME " loaded from ");
    AppendText(file, GetModuleFileNameA(self, path, sizeof path) ? path : "?");
    AppendText(file, " by ");
    AppendText(file, GetModuleFileNameA(NULL, path, sizeof path) ? path : "?");
    AppendText(file, "\r\n");
    CloseHandle(file);
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) RecordLoad(self);
    return TRUE;
}

/* Something to export, so the linker writes an export table as real driver DLLs have. */
__declspec(dllexport) int MarkerPlanted(void) { return 1; }
