// A stand-in for vorn-host.exe, for the tests of the 64-bit Vorn.dll. When VORN_MARKER_FILE
// names a file, it first appends a line there saying where it was run from, so that a copy
// planted where the library must not look shows when it is run. Then, by VORN_HOST_DOUBLE:
//   unreadable    writes a line that is no answer frame
//   flood         writes 5 MiB of bytes, more than any answer
//   longest       answers with the longest commentary there may be, 4 MiB of "x"
//   longest-and-more  that answer and one byte more: more than any answer
//   answer-more-hang  a whole answer, a byte more, then never ends
//   inheritance   answers with a commentary that says whether it inherited its caller's
//                 canary: whether the handle VORN_CANARY_HANDLE names is the file
//                 VORN_CANARY_FILE names
//   (unset)       writes nothing and exits with code 3
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <string>

#include "answer_frame.h"

namespace {

std::string Environment(const char* name) {
    char value[MAX_PATH];
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length == 0 || length >= sizeof value ? std::string() : std::string(value, length);
}

void RecordRun() {
    std::string marker = Environment("VORN_MARKER_FILE");
    if (marker.empty()) return;
    HANDLE file = CreateFileA(marker.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    char path[MAX_PATH];
    std::string line = std::string("vorn-host.exe run from ") +
                       (GetModuleFileNameA(NULL, path, sizeof path) ? path : "?") + "\r\n";
    DWORD written;
    WriteFile(file, line.data(), (DWORD)line.size(), &written, NULL);
    CloseHandle(file);
}

void Write(const std::string& bytes) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written;
    for (size_t done = 0; done < bytes.size(); done += written)
        if (!WriteFile(out, bytes.data() + done, (DWORD)(bytes.size() - done), &written, NULL) || written == 0) exit(2);
}

bool SameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION first, second;
    return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

std::string WhatWasInherited() {
    HANDLE canary = (HANDLE)(ULONG_PTR)_strtoui64(Environment("VORN_CANARY_HANDLE").c_str(), NULL, 10);
    HANDLE own = CreateFileA(Environment("VORN_CANARY_FILE").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    bool inherited = own != INVALID_HANDLE_VALUE && SameFile(canary, own);
    if (own != INVALID_HANDLE_VALUE) CloseHandle(own);
    return std::string("canary: ") + (inherited ? "inherited" : "not inherited") + "\n";
}

// A graded answer's frame: return code 3, both levels 1.
std::string Answer(const std::string& commentary) {
    HelperAnswer answer = GradedAnswer(3, 1, 1, commentary.data(), commentary.size());
    std::string frame(AnswerFrameBytes(answer), '\0');
    WriteAnswerFrame(answer, &frame[0]);
    return frame;
}

}  // namespace

int main() {
    RecordRun();
    std::string mode = Environment("VORN_HOST_DOUBLE");
    if (mode == "unreadable") {
        Write("this is no answer\n");
    } else if (mode == "flood") {
        Write(std::string(5 * 1024 * 1024, 'x'));
    } else if (mode == "longest") {
        Write(Answer(std::string(kMaxAnswerCommentaryBytes, 'x')));
    } else if (mode == "longest-and-more") {
        Write(Answer(std::string(kMaxAnswerCommentaryBytes, 'x')) + "x");
    } else if (mode == "answer-more-hang") {
        Write(Answer("DX9C\n") + "x");
        for (;;) Sleep(1000);
    } else if (mode == "inheritance") {
        Write(Answer(WhatWasInherited()));
    } else {
        return 3;
    }
    return 0;
}
