/* Stand-ins for the 32-bit Vorn.dll that vorn-host.exe loads, for the tests of the 64-bit
 * Vorn.dll (tests/bridge): VornLV prints the first line of a commentary and then, as the
 * double was built:
 *   VORN_DOUBLE_CRASH  reads through a null pointer
 *   VORN_DOUBLE_HANG   never returns; while it waits it appends a byte a tenth of a second to
 *                      the file VORN_HEARTBEAT_FILE names, so a test sees when it has ended
 *   VORN_DOUBLE_FLOOD  prints 5 MiB more, past what any commentary may be, and returns 3 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#if defined(VORN_DOUBLE_HANG)
static void Beat(void) {
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("VORN_HEARTBEAT_FILE", path, sizeof path);
    if (length == 0 || length >= sizeof path) return;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(file, ".", 1, &written, NULL);
    CloseHandle(file);
}
#endif

__declspec(dllexport) int __cdecl VornLV(unsigned short* dx9Level, unsigned short* dx11Level) {
    *dx9Level = 0;
    *dx11Level = 0;
    printf("VEN ID: 10de\tDEV ID: 13c2\n");
    fflush(stdout);
#if defined(VORN_DOUBLE_CRASH)
    volatile int* nowhere = NULL;
    return *nowhere;
#elif defined(VORN_DOUBLE_HANG)
    for (;;) {
        Beat();
        Sleep(100);
    }
#elif defined(VORN_DOUBLE_FLOOD)
    static char line[1024];
    memset(line, 'x', sizeof line - 2);
    line[sizeof line - 2] = '\n';
    for (int i = 0; i < 5 * 1024; ++i) fputs(line, stdout);
    *dx9Level = 10;
    *dx11Level = 9;
    return 3;
#else
#error "build with VORN_DOUBLE_CRASH, VORN_DOUBLE_HANG or VORN_DOUBLE_FLOOD"
#endif
}
