#include "host_call.h"

#include <windows.h>

#include "host_process.h"
#include "host_run.h"
#include "time_bound.h"

// The image of this library, which the linker places at its own start: its module handle,
// found without any call that could pick another module of the process.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// Long enough for any path Windows gives a module.
const DWORD kMaxPathChars = 32768;

std::string AnsiOf(const std::wstring& text) {
    int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), (int)text.size(), NULL, 0, NULL, NULL);
    if (bytes <= 0) return std::string();
    std::string ansi((size_t)bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), (int)text.size(), &ansi[0], bytes, NULL, NULL);
    return ansi;
}

// The host by its full path in the folder of this library, never by the search order or the
// current directory, where anyone could have put a program of that name.
bool FindHost(std::wstring* program, std::string* why) {
    std::wstring path(kMaxPathChars, L'\0');
    DWORD length = GetModuleFileNameW(reinterpret_cast<HMODULE>(&__ImageBase), &path[0], kMaxPathChars);
    size_t slash = length == 0 || length >= kMaxPathChars ? std::wstring::npos : path.rfind(L'\\', length);
    if (slash == std::wstring::npos) {
        *why = "cannot find its own folder (error " + std::to_string((unsigned long)GetLastError()) + ")";
        return false;
    }
    path.resize(slash + 1);
    *program = path + VORN_HOST_FOLDER L"\\" VORN_HOST_PROGRAM;
    return true;
}

}  // namespace

bool GradeThroughHost(HostAnswer* answer, std::string* why) {
    std::wstring program;
    if (!FindHost(&program, why)) return false;
    HostRun run = RunHost(program, kTimeBoundSeconds);
    return AnswerOfHostRun(run, AnsiOf(program), kTimeBoundSeconds, answer, why);
}
