/* A client with the MSVC ABI and no C runtime, linked against Vorn.lib. It writes the result
 * line with kernel32 alone. */
#include "vorn.h"

typedef void* HANDLE;
/* Declared by hand, so the types and __stdcall must match kernel32's own. */
__declspec(dllimport) HANDLE __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(HANDLE file, const void* data, unsigned long size,
                                               unsigned long* written, void* overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

/* Returns the new end without writing a null, so that calls can be chained. */
static char* AppendText(char* out, const char* text) {
    while (*text) *out++ = *text++;
    return out;
}

static char* AppendNumber(char* out, unsigned value) {
    char digits[12];
    int count = 0;
    /* The do loop makes 0 print as "0". Digits arrive lowest first, 120 as 0, 2, 1, and the next
       loop reverses them. */
    do digits[count++] = (char)('0' + value % 10); while ((value /= 10) != 0);
    while (count) *out++ = digits[--count];
    return out;
}

void __cdecl start(void) {
    unsigned short dx9 = 0xFFFF, dx11 = 0xFFFF;
    int result = VornLV(&dx9, &dx11);
    /* The fixed texts take 43 characters and the numbers at most 10 + 5 + 5, so 63 suffice. */
    char line[96];
    char* end = AppendText(line, "VornLV returned ");
    end = AppendNumber(end, (unsigned)result);
    end = AppendText(end, ": DX9C level ");
    end = AppendNumber(end, dx9);
    end = AppendText(end, ", DX11 level ");
    end = AppendNumber(end, dx11);
    end = AppendText(end, "\n");
    unsigned long written;
    WriteFile(GetStdHandle((unsigned long)-11), line, (unsigned long)(end - line), &written, 0);
    /* With no C runtime, `start` must end the process itself. */
    ExitProcess(0);
}
