/*
 * Finds Vorn.dll in the program's folder, loads it and calls its VornLV with standard output
 * caught. LoadVornBesideProgram fills the VornDll that CallVornCatchingOutput calls through, and
 * FreeVorn ends its use. After a failed load both pointers are NULL, so FreeVorn may still be
 * called, even more than once.
 */
#include "vorn_dll.h"

#include <stdio.h>
#include <string.h>

#include "stdout_capture.h"

bool LoadVornBesideProgram(VornDll* dll) {
    dll->Module = NULL;
    dll->VornLV = NULL;
    char path[MAX_PATH * 2];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    char* slash = length == 0 || length >= sizeof path ? NULL : strrchr(path, '\\');
    // A length equal to the buffer's size means the path was cut. sizeof counts the terminator, so
    // the name needs 10 bytes from the slash on.
    if (slash == NULL || (size_t)(slash - path) + sizeof "\\Vorn.dll" > sizeof path) {
        fprintf(stderr, "vornlv: cannot find its own folder (error %lu)\n", (unsigned long)GetLastError());
        return false;
    }
    strcpy(slash, "\\Vorn.dll");
    dll->Path = path;
    // With a full path, this flag starts the search for the DLL's own dependencies in the DLL's
    // folder.
    dll->Module = LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (dll->Module == NULL) {
        fprintf(stderr, "vornlv: cannot load %s (error %lu)\n", path, (unsigned long)GetLastError());
        return false;
    }
    dll->VornLV = (VornLVFn)(void*)GetProcAddress(dll->Module, "VornLV");
    if (dll->VornLV == NULL) {
        fprintf(stderr, "vornlv: %s has no VornLV export\n", path);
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

bool CallVornCatchingOutput(const VornDll& dll, VornCall* call) {
    StdoutCapture capture;
    if (!StartStdoutCapture(&capture)) {
        fprintf(stderr, "vornlv: cannot catch the commentary (error %lu)\n", (unsigned long)GetLastError());
        return false;
    }
    call->Dx9Level = 0;
    call->Dx11Level = 0;
    call->Return = dll.VornLV(&call->Dx9Level, &call->Dx11Level);
    call->Commentary = StopStdoutCapture(&capture);
    // The capture is stopped by now, and call is filled in even when the result is false.
    if (capture.Overflowed) {
        fprintf(stderr, "vornlv: VornLV wrote more than %u MiB, which is no commentary\n",
                (unsigned)(kMaxCaughtBytes >> 20));
        return false;
    }
    return true;
}
