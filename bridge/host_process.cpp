#include "host_process.h"

#include <windows.h>

#include "pipe_inheritance.h"

namespace {

// A commentary is a few KiB and fits in the pipe at once; a longer answer waits for the
// reader, which empties the pipe at each look.
const DWORD kPipeBytes = 64 * 1024;
// How often a running host's pipe is emptied. The host's end is seen at once, not at the
// next look: the wait is on the process.
const DWORD kLookMilliseconds = 10;
// How long an ended host is given to be gone.
const DWORD kEndMilliseconds = 5000;

// Appends what the pipe holds now to *output, without waiting for more. False when that
// would make the output longer than any answer.
bool EmptyPipe(HANDLE pipe, std::string* output) {
    char buffer[16 * 1024];
    for (;;) {
        DWORD available = 0;
        // Fails once the host has closed its end and everything it wrote has been read.
        if (!PeekNamedPipe(pipe, NULL, 0, NULL, &available, NULL) || available == 0) return true;
        DWORD got = 0;
        DWORD want = available < sizeof buffer ? available : (DWORD)sizeof buffer;
        if (!ReadFile(pipe, buffer, want, &got, NULL) || got == 0) return true;
        if (output->size() + got > kMaxAnswerFrameBytes) return false;
        output->append(buffer, got);
    }
}

void EndHost(HANDLE process) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, kEndMilliseconds);
}

// Reads the host's output until it ends, or ends it when it goes past a bound.
void ReadUntilEnd(HANDLE pipe, HANDLE process, unsigned timeBoundSeconds, HostRun* run) {
    DWORD bound = timeBoundSeconds * 1000;
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        DWORD look = elapsed >= bound ? 0 : bound - elapsed < kLookMilliseconds ? bound - elapsed : kLookMilliseconds;
        bool ended = WaitForSingleObject(process, look) == WAIT_OBJECT_0;
        if (!EmptyPipe(pipe, &run->Output)) {
            run->TooLong = true;
            EndHost(process);
            return;
        }
        if (ended) {
            DWORD code = 0;
            run->Exited = GetExitCodeProcess(process, &code) != 0;
            run->ExitCode = code;
            return;
        }
        if (GetTickCount() - start >= bound) {
            // A host that has answered in full and then hangs has still answered.
            run->TimedOut = !HoldsWholeAnswerFrame(run->Output);
            EndHost(process);
            return;
        }
    }
}

}  // namespace

HostRun RunHost(const std::wstring& program, unsigned timeBoundSeconds) {
    HostRun run = HostRun();
    HANDLE readEnd = NULL, writeEnd = NULL;
    // Neither end is inheritable; the host's end becomes so only while the host is started.
    if (!CreatePipe(&readEnd, &writeEnd, NULL, kPipeBytes)) {
        run.StartError = GetLastError();
        return run;
    }
    std::wstring commandLine = L"\"" + program + L"\"";
    PROCESS_INFORMATION process;
    DWORD error = 0;
    bool started = StartInheritingOnly(program, &commandLine, writeEnd, &process, &error);
    CloseHandle(writeEnd);  // the host holds the only write end now: its end closes the pipe
    if (!started) {
        CloseHandle(readEnd);
        run.StartError = error;
        return run;
    }
    run.Started = true;
    CloseHandle(process.hThread);
    ReadUntilEnd(readEnd, process.hProcess, timeBoundSeconds, &run);
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    return run;
}
