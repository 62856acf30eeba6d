// VornPrint on Windows: the C runtime's standard output.
#include "output.h"

#include <cstdarg>
#include <cstdio>

void VornPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

void VornFlushOutput() { fflush(stdout); }
