// Starts the helper with its output on a pipe, empties the pipe while it runs and ends it past its
// bounds.
#include "helper_process.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "pipe_inheritance.h"

namespace {

// A commentary is a few KiB and fits in the pipe at once; a longer answer waits for the
// reader, which empties the pipe at each look.
const DWORD kPipeBytes = 64 * 1024;
// How often a running helper's pipe is emptied. The helper's end is seen at once, not at the
// next look: the wait is on the process.
const DWORD kLookMilliseconds = 10;
// How long an ended helper is given to be gone.
const DWORD kEndMilliseconds = 5000;

// Appends SIZE bytes to the run's output, which grows as needed. False when that would make
// it longer than any answer, or memory runs out.
bool Append(HelperRun* run, size_t* capacity, const char* bytes, size_t size) {
    if (run->OutputBytes + size > kMaxAnswerFrameBytes) return false;
    if (run->OutputBytes + size > *capacity) {
        size_t grown = *capacity == 0 ? kPipeBytes : *capacity * 2;
        while (grown < run->OutputBytes + size) grown *= 2;
        if (grown > kMaxAnswerFrameBytes) grown = kMaxAnswerFrameBytes;
        char* output = static_cast<char*>(realloc(run->Output, grown));
        if (output == NULL) return false;
        run->Output = output;
        *capacity = grown;
    }
    memcpy(run->Output + run->OutputBytes, bytes, size);
    run->OutputBytes += size;
    return true;
}

// Appends what the pipe holds now to the run's output, without waiting for more. False when
// that would make the output longer than any answer.
bool EmptyPipe(HANDLE pipe, HelperRun* run, size_t* capacity) {
    char buffer[16 * 1024];
    for (;;) {
        DWORD available = 0;
        // Fails once the helper has closed its end and everything it wrote has been read.
        if (!PeekNamedPipe(pipe, NULL, 0, NULL, &available, NULL) || available == 0) return true;
        DWORD got = 0;
        DWORD want = available < sizeof buffer ? available : (DWORD)sizeof buffer;
        if (!ReadFile(pipe, buffer, want, &got, NULL) || got == 0) return true;
        if (!Append(run, capacity, buffer, got)) return false;
    }
}

void EndHelper(HANDLE process) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, kEndMilliseconds);
}

// Reads the helper's output until it ends, or ends it when it goes past a bound.
void ReadUntilEnd(HANDLE pipe, HANDLE process, unsigned timeBoundSeconds, HelperRun* run) {
    size_t capacity = 0;
    DWORD bound = timeBoundSeconds * 1000;
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        DWORD look = elapsed >= bound ? 0 : bound - elapsed < kLookMilliseconds ? bound - elapsed : kLookMilliseconds;
        bool ended = WaitForSingleObject(process, look) == WAIT_OBJECT_0;
        if (!EmptyPipe(pipe, run, &capacity)) {
            run->TooLong = true;
            EndHelper(process);
            return;
        }
        if (ended) {
            DWORD code = 0;
            run->Exited = GetExitCodeProcess(process, &code) != 0;
            run->ExitCode = code;
            return;
        }
        if (GetTickCount() - start >= bound) {
            // A helper that has answered in full and then hangs has still answered.
            run->TimedOut = !HoldsWholeAnswerFrame(run->Output, run->OutputBytes);
            EndHelper(process);
            return;
        }
    }
}

// The helper's command line: its path alone, quoted, as a program expects its name.
wchar_t* CommandLineOf(const wchar_t* program) {
    size_t length = wcslen(program);
    wchar_t* commandLine = static_cast<wchar_t*>(malloc((length + 3) * sizeof(wchar_t)));
    if (commandLine == NULL) return NULL;
    commandLine[0] = L'"';
    memcpy(commandLine + 1, program, length * sizeof(wchar_t));
    commandLine[length + 1] = L'"';
    commandLine[length + 2] = L'\0';
    return commandLine;
}

}  // namespace

HelperRun RunHelper(const wchar_t* program, unsigned timeBoundSeconds) {
    HelperRun run = HelperRun();
    HANDLE readEnd = NULL, writeEnd = NULL;
    wchar_t* commandLine = CommandLineOf(program);
    // Neither end is inheritable; the helper's end becomes so only while the helper is started.
    if (commandLine == NULL || !CreatePipe(&readEnd, &writeEnd, NULL, kPipeBytes)) {
        run.StartError = commandLine == NULL ? ERROR_NOT_ENOUGH_MEMORY : GetLastError();
        free(commandLine);
        return run;
    }
    PROCESS_INFORMATION process;
    DWORD error = 0;
    bool started = StartInheritingOnly(program, commandLine, writeEnd, &process, &error);
    free(commandLine);
    CloseHandle(writeEnd);  // the helper holds the only write end now: its end closes the pipe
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

void FreeHelperRun(HelperRun* run) {
    free(run->Output);
    run->Output = NULL;
    run->OutputBytes = 0;
}
