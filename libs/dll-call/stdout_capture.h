// Standard output caught in memory: what the C runtime's stdout receives while a capture
// runs, Vorn.dll's commentary among it, goes through a pipe that a thread of ours empties,
// so that nothing is written to the disk and no output is too long for the pipe. A commentary
// is a few KiB; past kMaxCaughtBytes the rest is read and dropped.
#pragma once

#include <string>
#include <windows.h>

const size_t kMaxCaughtBytes = 4 * 1024 * 1024;

struct StdoutCapture {
    int SavedStdout;  // descriptor 1 as it was
    int ReadEnd;
    HANDLE Reader;
    std::string Bytes;
    bool Overflowed;  // more than kMaxCaughtBytes were written
};

bool StartStdoutCapture(StdoutCapture* capture);

// Puts standard output back and returns the bytes written to it since the start.
std::string StopStdoutCapture(StdoutCapture* capture);
