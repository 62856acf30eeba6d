// Every text the library writes goes through VornPrint, so that tests and tools see
// exactly the bytes a call writes. On Windows it is the C runtime's standard output;
// on the host the simulated PC captures it.
#pragma once

#if defined(__GNUC__)
#define VORN_PRINTF_LIKE __attribute__((format(printf, 1, 2)))
#else
#define VORN_PRINTF_LIKE
#endif

void VornPrint(const char* format, ...) VORN_PRINTF_LIKE;

// Pushes what was written so far to the caller's console or file.
void VornFlushOutput();
