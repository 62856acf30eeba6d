// Formats a reason into its fixed-size record, cut at its size.
#include "reason.h"

#include <stdarg.h>
#include <stdio.h>

void SayReason(Reason* reason, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(reason->Text, sizeof reason->Text, format, arguments);
    va_end(arguments);
}
