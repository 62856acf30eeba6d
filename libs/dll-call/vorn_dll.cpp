// Loads the Vorn.dll beside the calling program and calls VornLV with its standard output caught.
#include "vorn_dll.h"

#include "stdout_capture.h"

namespace {

// Long enough for any path Windows gives a module.
const DWORD kMaxPathChars = 32768;

std::string AnsiOf(const std::wstring& text) {
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // or written.
    int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), (int)text.size(), NULL, 0, NULL, NULL);
    if (bytes <= 0) return std::string();
    std::string ansi((size_t)bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), (int)text.size(), &ansi[0], bytes, NULL, NULL);
    return ansi;
}

std::string WithError(const std::string& what, DWORD error) {
    return what + " (error " + std::to_string((unsigned long)error) + ")";
}

}  // namespace

bool LoadVornBesideProgram(VornDll* dll, std::string* why) {
    dll->Module = NULL;
    dll->VornLV = NULL;
    // Wide, so that a folder named outside the ANSI code page loads all the same.
    std::wstring path(kMaxPathChars, L'\0');
    DWORD length = GetModuleFileNameW(NULL, &path[0], kMaxPathChars);
    // A length equal to the buffer size means the path was cut off, so it is treated like a
    // failure.
    size_t slash = length == 0 || length >= kMaxPathChars ? std::wstring::npos : path.rfind(L'\\', length);
    if (slash == std::wstring::npos) {
        *why = WithError("cannot find its own folder", GetLastError());
        return false;
    }
    // The path is cut before its last backslash, which also drops the unused rest of the buffer.
    path.resize(slash);
    path += L"\\Vorn.dll";
    dll->Path = AnsiOf(path);
    // The library's own imports resolve from the system, not from the search order.
    dll->Module = LoadLibraryExW(path.c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (dll->Module == NULL) {
        *why = WithError("cannot load " + dll->Path, GetLastError());
        return false;
    }
    dll->VornLV = (VornLVFn)(void*)GetProcAddress(dll->Module, "VornLV");
    if (dll->VornLV == NULL) {
        *why = dll->Path + " has no VornLV export";
        // Failure leaves no module loaded, so the caller has nothing to free.
        FreeVorn(dll);
        return false;
    }
    return true;
}

void FreeVorn(VornDll* dll) {
    if (dll->Module != NULL) FreeLibrary(dll->Module);
    dll->Module = NULL;
    dll->VornLV = NULL;
}

bool CallVornCatchingOutput(const VornDll& dll, VornCall* call, std::string* why) {
    StdoutCapture capture;
    if (!StartStdoutCapture(&capture)) {
        *why = WithError("cannot catch the commentary", GetLastError());
        return false;
    }
    // The levels start at zero, so they are defined even if the function writes neither.
    call->Dx9Level = 0;
    call->Dx11Level = 0;
    call->Return = dll.VornLV(&call->Dx9Level, &call->Dx11Level);
    // Output is restored before the overflow check, so both outcomes leave standard output as it
    // was.
    call->Commentary = StopStdoutCapture(&capture);
    if (capture.Overflowed) {
        *why = "VornLV wrote more than " + std::to_string(kMaxCaughtBytes >> 20) + " MiB, which is no commentary";
        return false;
    }
    return true;
}
