// Calls VornLV again and again in one process and shows that nothing accumulates: every call
// returns the same levels and prints the same bytes, and the process's private memory,
// handles, GDI and USER objects, windows and loaded modules end where they stood after the
// first call, once the library is freed nothing it loaded is still loaded, and the NVIDIA
// driver double counts as many unloads as initialisations.
//   endurance calls  COUNT VORN_DLL   one load of the library, COUNT calls
//   endurance cycles COUNT VORN_DLL   COUNT rounds of load, call, free
// A figure that cannot be measured where the program runs is said to be not measured, and the
// final line names it (process_counters.h).
// Exit code 0: no growth; 1: a call differed or something grew; 2: the test could not run.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <windows.h>

#include <string>

#include "process_counters.h"

namespace {

typedef int(__cdecl* VornLVFn)(unsigned short* dx9Level, unsigned short* dx11Level);

// The library's commentary goes to the C runtime's standard output, which it shares with
// this program; pointing descriptor 1 at a file lets each call's bytes be read back.
struct OutputCapture {
    int File;
    int SavedStdout;
};

bool StartCapture(const char* path, OutputCapture* capture) {
    fflush(stdout);
    capture->File = _open(path, _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    capture->SavedStdout = _dup(1);
    if (capture->File < 0 || capture->SavedStdout < 0) return false;
    return _dup2(capture->File, 1) == 0;
}

void RewindCapture() {
    fflush(stdout);
    _chsize(1, 0);
    _lseek(1, 0, SEEK_SET);
}

std::string CapturedSinceRewind(const OutputCapture& capture) {
    fflush(stdout);
    long size = _lseek(capture.File, 0, SEEK_END);
    std::string bytes(size > 0 ? (size_t)size : 0, '\0');
    _lseek(capture.File, 0, SEEK_SET);
    if (size > 0 && _read(capture.File, &bytes[0], (unsigned)size) != size) bytes.clear();
    return bytes;
}

void StopCapture(OutputCapture* capture) {
    fflush(stdout);
    _dup2(capture->SavedStdout, 1);
    _close(capture->SavedStdout);
    _close(capture->File);
}

struct CallResult {
    int Result;
    unsigned short Dx9Level;
    unsigned short Dx11Level;
    std::string Output;
};

bool SameCall(const CallResult& a, const CallResult& b) {
    return a.Result == b.Result && a.Dx9Level == b.Dx9Level && a.Dx11Level == b.Dx11Level && a.Output == b.Output;
}

CallResult CallOnce(VornLVFn vornLV, const OutputCapture& capture) {
    CallResult call;
    call.Dx9Level = 0xFFFF;
    call.Dx11Level = 0xFFFF;
    RewindCapture();
    call.Result = vornLV(&call.Dx9Level, &call.Dx11Level);
    call.Output = CapturedSinceRewind(capture);
    return call;
}

HMODULE LoadVorn(const char* path) { return LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH); }

VornLVFn FindVornLV(HMODULE vorn) {
    return reinterpret_cast<VornLVFn>(reinterpret_cast<void*>(GetProcAddress(vorn, "VornLV")));
}

HMODULE LoadFromSystemFolder(const char* name) {
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, MAX_PATH - 16);
    if (length == 0 || length >= MAX_PATH - 16) return NULL;
    path[length] = '\\';
    strcpy(path + length + 1, name);
    return LoadLibraryA(path);
}

// Some platforms keep modules loaded once they have been used: Wine's ddraw.dll pins itself,
// and the GL driver behind Direct3D stays. Using the platform DLLs the library uses once
// before the baseline is taken leaves that residue out of what the library is charged with.
void UsePlatformOnce() {
    typedef IUnknown*(WINAPI * CreateD3DFn)(UINT);
    typedef HRESULT(WINAPI * CreateDirectDrawFn)(GUID*, IUnknown**, IUnknown*);
    if (HMODULE d3d9 = LoadFromSystemFolder("d3d9.dll")) {
        CreateD3DFn create = reinterpret_cast<CreateD3DFn>(reinterpret_cast<void*>(GetProcAddress(d3d9, "Direct3DCreate9")));
        IUnknown* object = create != NULL ? create(32) : NULL;
        if (object != NULL) object->Release();
        FreeLibrary(d3d9);
    }
    if (HMODULE ddraw = LoadFromSystemFolder("ddraw.dll")) {
        CreateDirectDrawFn create =
            reinterpret_cast<CreateDirectDrawFn>(reinterpret_cast<void*>(GetProcAddress(ddraw, "DirectDrawCreate")));
        IUnknown* object = NULL;
        if (create != NULL && SUCCEEDED(create(NULL, &object, NULL)) && object != NULL) object->Release();
        FreeLibrary(ddraw);
    }
    if (HMODULE nvapi = LoadFromSystemFolder("nvapi.dll")) FreeLibrary(nvapi);
}

// A game that uses the NVIDIA driver itself keeps nvapi.dll loaded, so every initialisation
// the library leaves without an unload stays in the driver. The test double counts both.
typedef void(__cdecl* FakeNvapiCountsFn)(long* initialised, long* unloaded);
struct NvapiHold {
    HMODULE Library;
    FakeNvapiCountsFn Counts;  // NULL unless the system folder's nvapi.dll is the double
};

NvapiHold HoldNvapi() {
    NvapiHold hold;
    hold.Library = LoadFromSystemFolder("nvapi.dll");
    hold.Counts = hold.Library == NULL ? NULL
        : reinterpret_cast<FakeNvapiCountsFn>(reinterpret_cast<void*>(GetProcAddress(hold.Library, "FakeNvapiCounts")));
    return hold;
}

bool NvapiBalanced(const NvapiHold& hold) {
    if (hold.Counts == NULL) return true;
    long initialised = 0, unloaded = 0;
    hold.Counts(&initialised, &unloaded);
    bool balanced = initialised > 0 && initialised == unloaded;
    fprintf(stderr, "NVAPI initialised %ld times, unloaded %ld times%s\n", initialised, unloaded,
            balanced ? "" : "  UNBALANCED");
    return balanced;
}

// Whatever the library loads it must free again: once Vorn.dll itself is freed, only the
// modules loaded before the first call may remain.
bool AnyLeftLoaded(const ModuleSet& before, const ModuleSet& atEnd) {
    bool left = false;
    for (ModuleSet::const_iterator module = atEnd.begin(); module != atEnd.end(); ++module) {
        if (before.count(*module) != 0) continue;
        fprintf(stderr, "still loaded after the library was freed: %s\n", module->c_str());
        left = true;
    }
    return left;
}

void ReportDifference(long index, const CallResult& first, const CallResult& call) {
    fprintf(stderr, "call %ld differs from the first: returned %d (%u, %u), printed %u bytes; the first "
                    "returned %d (%u, %u), printed %u bytes\n",
            index, call.Result, call.Dx9Level, call.Dx11Level, (unsigned)call.Output.size(), first.Result,
            first.Dx9Level, first.Dx11Level, (unsigned)first.Output.size());
}

// Long runs say how far they are and how the figures stand.
const long ProgressEvery = 1000;

void ReportProgress(long done, const Counting& counting) {
    ProcessCounters now;
    if (!ReadCounters(counting, &now)) return;
    fprintf(stderr, "%ld done: committed private %lu, open handles %lu, windows %lu, modules %lu\n", done,
            (unsigned long)now.CommittedPrivate, (unsigned long)now.OpenHandles, (unsigned long)now.Windows,
            (unsigned long)now.Modules);
}

struct Run {
    bool Cycles;  // load and free the library around every call
    long Count;
    const char* VornPath;
};

// Returns the exit code; the names of the figures not measured go to *notMeasured.
int Endure(const Run& run, const Counting& counting, const OutputCapture& capture, std::string* notMeasured) {
    HMODULE vorn = NULL;
    VornLVFn vornLV = NULL;
    CallResult first;
    ProcessCounters afterFirst, atEnd;
    long differing = 0;
    // The first reading sets up what the counting itself uses (listing windows connects the
    // process to the desktop), so that none of it is counted as growth.
    if (!ReadCounters(counting, &atEnd)) return 2;
    UsePlatformOnce();
    NvapiHold nvapi = HoldNvapi();
    ModuleSet before = LoadedModules();
    for (long index = 0; index < run.Count; ++index) {
        if (vorn == NULL) {
            vorn = LoadVorn(run.VornPath);
            vornLV = vorn != NULL ? FindVornLV(vorn) : NULL;
            if (vornLV == NULL) {
                fprintf(stderr, "cycle %ld: cannot load VornLV from %s (error %lu)\n", index, run.VornPath,
                        (unsigned long)GetLastError());
                return 2;
            }
        }
        CallResult call = CallOnce(vornLV, capture);
        if (run.Cycles) {
            FreeLibrary(vorn);
            vorn = NULL;
            if (GetModuleHandleA(run.VornPath) != NULL) {
                fprintf(stderr, "cycle %ld: Vorn.dll is still loaded after FreeLibrary\n", index);
                return 1;
            }
        }
        if (index == 0) {
            first = call;
            if (!ReadCounters(counting, &afterFirst)) return 2;
            if (first.Output.find("DX9C") == std::string::npos) {
                fprintf(stderr, "the first call's commentary was not captured (%u bytes)\n",
                        (unsigned)first.Output.size());
                return 2;
            }
        } else if (!SameCall(first, call)) {
            if (differing++ < 5) ReportDifference(index, first, call);
        }
        if ((index + 1) % ProgressEvery == 0 && index + 1 < run.Count) ReportProgress(index + 1, counting);
    }
    if (vorn != NULL) FreeLibrary(vorn);
    if (!ReadCounters(counting, &atEnd)) return 2;

    fprintf(stderr, "%ld %s; every call returned %d (DX9C %u, DX11 %u) and printed %u bytes, except %ld\n",
            run.Count, run.Cycles ? "cycles of load, call and free" : "calls in one load", first.Result,
            first.Dx9Level, first.Dx11Level, (unsigned)first.Output.size(), differing);
    bool grew = AnyGrowth(counting, afterFirst, atEnd, notMeasured);
    bool leftLoaded = AnyLeftLoaded(before, LoadedModules());
    bool unbalanced = !NvapiBalanced(nvapi);
    if (nvapi.Library != NULL) FreeLibrary(nvapi.Library);
    return differing == 0 && !grew && !leftLoaded && !unbalanced ? 0 : 1;
}

bool ParseRun(int argc, char** argv, Run* run) {
    if (argc != 4) return false;
    if (strcmp(argv[1], "calls") != 0 && strcmp(argv[1], "cycles") != 0) return false;
    run->Cycles = strcmp(argv[1], "cycles") == 0;
    run->Count = strtol(argv[2], NULL, 10);
    run->VornPath = argv[3];
    return run->Count >= 2;
}

}  // namespace

int main(int argc, char** argv) {
    Run run;
    if (!ParseRun(argc, argv, &run)) {
        fprintf(stderr, "usage: endurance calls|cycles COUNT VORN_DLL (COUNT at least 2)\n");
        return 2;
    }
    Counting counting;
    if (!StartCounting(&counting)) return 2;
    char capturePath[MAX_PATH];
    if (GetTempPathA(MAX_PATH, capturePath) == 0 || GetTempFileNameA(capturePath, "vrn", 0, capturePath) == 0) {
        fprintf(stderr, "no temporary file for the commentary\n");
        return 2;
    }
    OutputCapture capture;
    if (!StartCapture(capturePath, &capture)) {
        fprintf(stderr, "cannot capture standard output in %s\n", capturePath);
        return 2;
    }
    std::string notMeasured;
    int exitCode = Endure(run, counting, capture, &notMeasured);
    StopCapture(&capture);
    DeleteFileA(capturePath);
    fprintf(stderr, "%s%s%s\n", exitCode == 0 ? "PASS" : exitCode == 1 ? "FAIL" : "ERROR",
            notMeasured.empty() ? "" : "; not measured here, so neither passed nor failed: ", notMeasured.c_str());
    return exitCode;
}
