// Catches the C runtime's standard output in memory through a pipe emptied by a thread of its own.
#include "stdout_capture.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

namespace {

const unsigned kPipeBytes = 64 * 1024;

DWORD WINAPI ReadUntilClosed(LPVOID context) {
    StdoutCapture* capture = static_cast<StdoutCapture*>(context);
    HANDLE pipe = reinterpret_cast<HANDLE>(_get_osfhandle(capture->ReadEnd));
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, NULL) && got > 0) {
        // Reading continues past the bound, or the writer would hang on a full pipe.
        if (capture->Bytes.size() + got > kMaxCaughtBytes) capture->Overflowed = true;
        else capture->Bytes.append(buffer, got);
    }
    return 0;
}

}  // namespace

bool StartStdoutCapture(StdoutCapture* capture) {
    capture->Bytes.clear();
    capture->Overflowed = false;
    capture->Reader = NULL;
    // Text buffered before the capture must reach the old output first.
    fflush(stdout);
    int ends[2];
    if (_pipe(ends, kPipeBytes, _O_BINARY | _O_NOINHERIT) != 0) return false;
    capture->ReadEnd = ends[0];
    capture->SavedStdout = _dup(1);
    if (capture->SavedStdout < 0 || _dup2(ends[1], 1) != 0) {
        if (capture->SavedStdout >= 0) _close(capture->SavedStdout);
        _close(ends[0]);
        _close(ends[1]);
        return false;
    }
    // Descriptor 1 now holds the only write end, so putting it back ends the reader's input.
    _close(ends[1]);
    capture->Reader = CreateThread(NULL, 0, ReadUntilClosed, capture, 0, NULL);
    if (capture->Reader == NULL) {
        StopStdoutCapture(capture);
        return false;
    }
    return true;
}

std::string StopStdoutCapture(StdoutCapture* capture) {
    // Text still buffered belongs to the capture, so it is flushed while descriptor 1 is still the
    // pipe.
    fflush(stdout);
    _dup2(capture->SavedStdout, 1);
    _close(capture->SavedStdout);
    if (capture->Reader != NULL) {
        // Once the thread has ended, Bytes is complete and no longer shared.
        WaitForSingleObject(capture->Reader, INFINITE);
        CloseHandle(capture->Reader);
        capture->Reader = NULL;
    }
    _close(capture->ReadEnd);
    return capture->Bytes;
}
