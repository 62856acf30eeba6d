// Finds vorn-host.exe in the helper folder beside this library and runs it for one grading.
#include "helper_call.h"

#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

#include "time_bound.h"

// The image of this library, which the linker places at its own start: its module handle,
// found without any call that could pick another module of the process.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// Long enough for any path Windows gives a module.
const DWORD kMaxPathChars = 32768;
const wchar_t kHelperInFolder[] = VORN_HELPER_FOLDER L"\\" VORN_HELPER_PROGRAM;

// The helper by its full path in the folder of this library, never by the search order or the
// current directory, where anyone could have put a program of that name. Null, with why,
// when this library's own path cannot be had; otherwise the caller frees it.
wchar_t* FindHelper(Reason* why) {
    wchar_t* path = static_cast<wchar_t*>(malloc((kMaxPathChars + sizeof kHelperInFolder / sizeof(wchar_t)) *
                                                 sizeof(wchar_t)));
    DWORD length = path == NULL ? 0 : GetModuleFileNameW(reinterpret_cast<HMODULE>(&__ImageBase), path, kMaxPathChars);
    wchar_t* slash = length == 0 || length >= kMaxPathChars ? NULL : wcsrchr(path, L'\\');
    if (slash == NULL) {
        SayReason(why, "cannot find its own folder (error %lu)", (unsigned long)GetLastError());
        free(path);
        return NULL;
    }
    wcscpy(slash + 1, kHelperInFolder);
    return path;
}

// The helper's path as the messages of this process write paths.
struct HelperName {
    char Text[512];
};

HelperName AnsiOf(const wchar_t* path) {
    HelperName name;
    name.Text[0] = '\0';
    if (WideCharToMultiByte(CP_ACP, 0, path, -1, name.Text, sizeof name.Text, NULL, NULL) == 0) {
        // Cut at its end, a path still says where the helper was looked for.
        name.Text[sizeof name.Text - 1] = '\0';
    }
    return name;
}

}  // namespace

bool GradeThroughHelper(HelperRun* run, HelperAnswer* answer, Reason* why) {
    HelperRun none = HelperRun();
    *run = none;
    wchar_t* program = FindHelper(why);
    if (program == NULL) return false;
    *run = RunHelper(program, kTimeBoundSeconds);
    bool graded = AnswerOfHelperRun(*run, AnsiOf(program).Text, kTimeBoundSeconds, answer, why);
    free(program);
    return graded;
}
