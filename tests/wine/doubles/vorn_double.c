/* Stand-ins for the 32-bit Vorn.dll that vorn-host.exe loads, for the tests of the 64-bit
 * Vorn.dll (tests/bridge): VornLV prints the first line of a commentary and then, as the
 * double was built:
 *   VORN_DOUBLE_CRASH  reads through a null pointer
 *   VORN_DOUBLE_HANG   never returns; while it waits it appends a byte a tenth of a second to
 *                      the file VORN_HEARTBEAT_FILE names, so a test sees when it has ended
 *   VORN_DOUBLE_FLOOD  prints 5 MiB more, past what any commentary may be, and returns 3
 *   VORN_DOUBLE_LEAK   keeps a megabyte of memory, an event, a brush and a menu at each call
 *                      and returns 3: the control of the endurance checks (tests/wine/endurance) */
#include <stdio.h>
#include <stdlib.h>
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
#elif defined(VORN_DOUBLE_LEAK)
    /* Kept where the compiler cannot see it unused, or it would leave out the allocation. */
    static char* volatile kept;
    kept = (char*)malloc(1024 * 1024);
    if (kept != NULL) memset(kept, 1, 1024 * 1024);
    CreateEventA(NULL, TRUE, FALSE, NULL);
    CreateSolidBrush(RGB(1, 2, 3));
    CreatePopupMenu();
    printf("DX9C\n");
    *dx9Level = 1;
    *dx11Level = 1;
    return 3;
#elif defined(VORN_DOUBLE_FLOOD)
    static char line[1024];
    memset(line, 'x', sizeof line - 2);
    line[sizeof line - 2] = '\n';
    for (int i = 0; i < 5 * 1024; ++i) fputs(line, stdout);
    *dx9Level = 10;
    *dx11Level = 9;
    return 3;
#else
#error "build with VORN_DOUBLE_CRASH, VORN_DOUBLE_HANG, VORN_DOUBLE_FLOOD or VORN_DOUBLE_LEAK"
#endif
}
