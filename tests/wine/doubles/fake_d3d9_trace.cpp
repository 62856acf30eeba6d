// Appends one whole line per call to the Direct3D 9 double's trace file, counting lines it could
// not write.
#include "fake_d3d9_trace.h"

#include <stdarg.h>
#include <stdio.h>
#include <windows.h>

namespace {

volatile LONG g_linesLost = 0;

void LoseLine() { InterlockedIncrement(&g_linesLost); }

}  // namespace

unsigned TraceLinesLost() { return (unsigned)g_linesLost; }

void TraceLine(const char* format, ...) {
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("VORN_D3D9_TRACE", path, sizeof path);
    // A path too long for the buffer also ends here; neither case counts as a lost line.
    if (length == 0 || length >= sizeof path) return;

    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    int size = vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (size < 0) return LoseLine();
    // A text of 1022 bytes still fits; one of 1023 gives up its last byte to the line break.
    if ((size_t)size > sizeof line - 2) {
        LoseLine();  // cut short
        size = (int)sizeof line - 2;
    }
    line[size++] = '\n';

    // Appending moves to the end for each write, whoever else writes to the file.
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return LoseLine();
    DWORD written = 0;
    BOOL wrote = WriteFile(file, line, (DWORD)size, &written, NULL) && written == (DWORD)size;
    // CloseHandle stands first so that a failed write still closes the file.
    if (!CloseHandle(file) || !wrote) LoseLine();
}
