// Standard output caught in memory: what the C runtime's stdout receives while a capture
// runs, Vorn.dll's commentary among it, goes through a pipe that a thread of ours empties,
// so that nothing is written to the disk and no output is too long for the pipe.
#pragma once

#include <string>
#include <windows.h>

struct StdoutCapture {
    int SavedStdout;  // descriptor 1 as it was
    int ReadEnd;
    HANDLE Reader;
    std::string Bytes;
};

bool StartStdoutCapture(StdoutCapture* capture);

// Puts standard output back and returns every byte written to it since the start.
std::string StopStdoutCapture(StdoutCapture* capture);
