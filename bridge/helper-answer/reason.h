// One line that says what is wrong, or why there is no answer: formatted into a record of its
// own, cut at its size, so that the 64-bit Vorn.dll, which uses no C++ library, can keep it.
#pragma once

#if defined(__GNUC__)
#define VORN_REASON_FORMAT __attribute__((format(printf, 2, 3)))
#else
#define VORN_REASON_FORMAT
#endif

struct Reason {
    char Text[1024];
};

void SayReason(Reason* reason, const char* format, ...) VORN_REASON_FORMAT;
