// Calls VornLV again and again in one process and shows that nothing accumulates: every call
// returns the same levels and prints the same bytes, and the process's private memory,
// handles, GDI and USER objects, windows and loaded modules end where they stood after the
// first call, once the library is freed nothing it loaded is still loaded, and the NVIDIA
// driver double counts as many unloads as initialisations.
//   endurance calls  COUNT VORN_DLL   one load of the library, COUNT calls
//   endurance cycles COUNT VORN_DLL   COUNT rounds of load, call, free
// Exit code 0: no growth; 1: a call differed or something grew; 2: the test could not run.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <windows.h>
#include <tlhelp32.h>

#include <set>
#include <string>

namespace {

typedef int(__cdecl* VornLVFn)(unsigned short* dx9Level, unsigned short* dx11Level);

// What a leak would make grow. Each figure is read as the platform reports it and, where a
// platform (Wine among them) reports nothing, also counted directly: committed private
// memory from the address space, open handles by probing handle values, windows by
// enumeration. Growth beyond the margins fails the run; they leave room for the platform's
// own caches, not for anything the library could keep per call.
struct ProcessCounters {
    SIZE_T PrivateUsage;         // GetProcessMemoryInfo
    SIZE_T CommittedPrivate;     // VirtualQuery over the address space
    DWORD Handles;               // GetProcessHandleCount
    DWORD OpenHandles;           // handle values that GetHandleInformation accepts
    DWORD GdiObjects;            // GetGuiResources
    DWORD UserObjects;           // GetGuiResources
    DWORD Windows;               // windows of this process, top-level, child and message-only
    DWORD Modules;               // Toolhelp module list
};
const SIZE_T MemoryMargin = 64 * 1024;
const DWORD HandlesMargin = 4;
const DWORD GuiObjectsMargin = 2;
const DWORD ModulesMargin = 0;

struct MemoryCountersEx {  // PROCESS_MEMORY_COUNTERS_EX
    DWORD cb;
    DWORD PageFaultCount;
    SIZE_T PeakWorkingSetSize, WorkingSetSize, QuotaPeakPagedPoolUsage, QuotaPagedPoolUsage,
        QuotaPeakNonPagedPoolUsage, QuotaNonPagedPoolUsage, PagefileUsage, PeakPagefileUsage, PrivateUsage;
};
typedef BOOL(WINAPI* GetProcessMemoryInfoFn)(HANDLE process, MemoryCountersEx* counters, DWORD size);

// Windows 7 and later have the call in kernel32; older systems only in psapi.dll.
GetProcessMemoryInfoFn FindGetProcessMemoryInfo() {
    FARPROC found = GetProcAddress(GetModuleHandleA("kernel32"), "K32GetProcessMemoryInfo");
    if (found == NULL) {
        char path[MAX_PATH];
        UINT length = GetSystemDirectoryA(path, MAX_PATH - 12);
        if (length == 0 || length >= MAX_PATH - 12) return NULL;
        strcpy(path + length, "\\psapi.dll");
        HMODULE psapi = LoadLibraryA(path);
        if (psapi != NULL) found = GetProcAddress(psapi, "GetProcessMemoryInfo");
    }
    return reinterpret_cast<GetProcessMemoryInfoFn>(reinterpret_cast<void*>(found));
}

SIZE_T CountCommittedPrivateBytes() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    SIZE_T total = 0;
    char* address = static_cast<char*>(system.lpMinimumApplicationAddress);
    MEMORY_BASIC_INFORMATION region;
    while (address < system.lpMaximumApplicationAddress && VirtualQuery(address, &region, sizeof region) != 0) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        address = static_cast<char*>(region.BaseAddress) + region.RegionSize;
    }
    return total;
}

// Handle values are multiples of 4; a process that keeps a few hundred handles uses low ones.
DWORD CountOpenHandles() {
    const UINT_PTR HighestProbed = 0x10000;
    DWORD count = 0, flags;
    for (UINT_PTR value = 4; value <= HighestProbed; value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    return count;
}

BOOL CALLBACK CountOwnWindow(HWND window, LPARAM context) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) ++*reinterpret_cast<DWORD*>(context);
    EnumChildWindows(window, CountOwnWindow, context);
    return TRUE;
}

DWORD CountWindows() {
    DWORD count = 0;
    EnumWindows(CountOwnWindow, reinterpret_cast<LPARAM>(&count));
    for (HWND window = FindWindowExA(HWND_MESSAGE, NULL, NULL, NULL); window != NULL;
         window = FindWindowExA(HWND_MESSAGE, window, NULL, NULL))
        CountOwnWindow(window, reinterpret_cast<LPARAM>(&count));
    return count;
}

typedef std::set<std::string> ModuleSet;

ModuleSet LoadedModules() {
    ModuleSet modules;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    if (snapshot == INVALID_HANDLE_VALUE) return modules;
    MODULEENTRY32 module;
    module.dwSize = sizeof module;
    for (BOOL more = Module32First(snapshot, &module); more; more = Module32Next(snapshot, &module))
        modules.insert(CharLowerA(module.szExePath));
    CloseHandle(snapshot);
    return modules;
}

bool ReadCounters(GetProcessMemoryInfoFn getMemoryInfo, ProcessCounters* counters) {
    MemoryCountersEx memory;
    memset(&memory, 0, sizeof memory);
    memory.cb = sizeof memory;
    if (!getMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) return false;
    counters->PrivateUsage = memory.PrivateUsage;
    counters->CommittedPrivate = CountCommittedPrivateBytes();
    counters->Handles = 0;
    if (!GetProcessHandleCount(GetCurrentProcess(), &counters->Handles)) return false;
    counters->OpenHandles = CountOpenHandles();
    counters->GdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    counters->UserObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    counters->Windows = CountWindows();
    counters->Modules = (DWORD)LoadedModules().size();
    return true;
}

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

bool Grew(const char* what, unsigned long long first, unsigned long long last, unsigned long long margin) {
    bool grew = last > first + margin;
    fprintf(stderr, "%-17s after the first call %10llu, at the end %10llu (margin %llu)%s\n", what, first, last,
            margin, grew ? "  GREW" : "");
    return grew;
}

bool AnyGrowth(const ProcessCounters& first, const ProcessCounters& last) {
    bool grew = false;
    grew |= Grew("private usage", first.PrivateUsage, last.PrivateUsage, MemoryMargin);
    grew |= Grew("committed private", first.CommittedPrivate, last.CommittedPrivate, MemoryMargin);
    grew |= Grew("handle count", first.Handles, last.Handles, HandlesMargin);
    grew |= Grew("open handles", first.OpenHandles, last.OpenHandles, HandlesMargin);
    grew |= Grew("GDI objects", first.GdiObjects, last.GdiObjects, GuiObjectsMargin);
    grew |= Grew("USER objects", first.UserObjects, last.UserObjects, GuiObjectsMargin);
    grew |= Grew("windows", first.Windows, last.Windows, GuiObjectsMargin);
    grew |= Grew("modules", first.Modules, last.Modules, ModulesMargin);
    return grew;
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

void ReportProgress(long done, GetProcessMemoryInfoFn getMemoryInfo) {
    ProcessCounters now;
    if (!ReadCounters(getMemoryInfo, &now)) return;
    fprintf(stderr, "%ld done: committed private %lu, open handles %lu, windows %lu, modules %lu\n", done,
            (unsigned long)now.CommittedPrivate, (unsigned long)now.OpenHandles, (unsigned long)now.Windows,
            (unsigned long)now.Modules);
}

struct Run {
    bool Cycles;  // load and free the library around every call
    long Count;
    const char* VornPath;
};

// Returns the exit code.
int Endure(const Run& run, GetProcessMemoryInfoFn getMemoryInfo, const OutputCapture& capture) {
    HMODULE vorn = NULL;
    VornLVFn vornLV = NULL;
    CallResult first;
    ProcessCounters afterFirst, atEnd;
    long differing = 0;
    // The first reading sets up what the counting itself uses (listing windows connects the
    // process to the desktop), so that none of it is counted as growth.
    if (!ReadCounters(getMemoryInfo, &atEnd)) return 2;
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
            if (!ReadCounters(getMemoryInfo, &afterFirst)) return 2;
            if (first.Output.find("DX9C") == std::string::npos) {
                fprintf(stderr, "the first call's commentary was not captured (%u bytes)\n",
                        (unsigned)first.Output.size());
                return 2;
            }
        } else if (!SameCall(first, call)) {
            if (differing++ < 5) ReportDifference(index, first, call);
        }
        if ((index + 1) % ProgressEvery == 0 && index + 1 < run.Count) ReportProgress(index + 1, getMemoryInfo);
    }
    if (vorn != NULL) FreeLibrary(vorn);
    if (!ReadCounters(getMemoryInfo, &atEnd)) return 2;

    fprintf(stderr, "%ld %s; every call returned %d (DX9C %u, DX11 %u) and printed %u bytes, except %ld\n",
            run.Count, run.Cycles ? "cycles of load, call and free" : "calls in one load", first.Result,
            first.Dx9Level, first.Dx11Level, (unsigned)first.Output.size(), differing);
    bool grew = AnyGrowth(afterFirst, atEnd);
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
    GetProcessMemoryInfoFn getMemoryInfo = FindGetProcessMemoryInfo();
    if (getMemoryInfo == NULL) {
        fprintf(stderr, "no GetProcessMemoryInfo on this system\n");
        return 2;
    }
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
    int exitCode = Endure(run, getMemoryInfo, capture);
    StopCapture(&capture);
    DeleteFileA(capturePath);
    fprintf(stderr, "%s\n", exitCode == 0 ? "PASS" : exitCode == 1 ? "FAIL" : "ERROR");
    return exitCode;
}
