// The floor of a VornLV call: the platform calls that grading the PC must make, in the order
// the library makes them, and nothing else: no commentary, no scoring beyond what decides
// which call comes next. Which calls to make is decided in floor_plan.cpp; this program makes
// them. The bench script times it against VornLV on the same board.
//   floor ROUNDS [--d3d9-per-use]
// By default d3d9.dll is loaded once and kept, as if linked at load time, the cheapest way to
// reach Direct3D 9; with --d3d9-per-use it is loaded from the system folder for each
// Direct3D 9 object and freed with it, as a library that must still load on a PC without
// Direct3D 9 and keep nothing between calls does.
#include <d3d9.h>
#include <ddraw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "floor_plan.h"
#include "measure.h"

namespace {

// main sets this once, before the first round; CreateD3D reads it on every call, so changing it
// between a create and its release would mix the two modes.
bool g_d3d9PerUse = false;

// The flag limits the search to the system folder, so a DLL of the same name beside the program or
// in the current folder is not picked up. NULL comes back when the load fails, and callers test
// for it.
HMODULE LoadFromSystemFolder(const char* name) { return LoadLibraryExA(name, NULL, LOAD_LIBRARY_SEARCH_SYSTEM32); }

template <typename Function>
Function LookUp(HMODULE module, const char* name) {
    // A missing export gives a null pointer, which callers must test before calling. The step
    // through void* avoids compiler warnings about casts between unlike function types.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// --- Direct3D 9 ----------------------------------------------------------------------------

struct Direct3D {
    // NULL when the shared library is in use, which tells ReleaseD3D that there is nothing to
    // free.
    HMODULE Library;  // held for this object only, with --d3d9-per-use
    IDirect3D9* Object;
};

typedef IDirect3D9*(WINAPI* Direct3DCreate9Fn)(UINT);
HMODULE g_d3d9Kept = NULL;  // loaded once for the whole run, without --d3d9-per-use

// On failure the per-use library has already been freed again, so ReleaseD3D may be called only
// after a true result.
bool CreateD3D(Direct3D* d3d) {
    d3d->Library = g_d3d9PerUse ? LoadFromSystemFolder("d3d9.dll") : NULL;
    HMODULE library = g_d3d9PerUse ? d3d->Library : g_d3d9Kept;
    Direct3DCreate9Fn create = library != NULL ? LookUp<Direct3DCreate9Fn>(library, "Direct3DCreate9") : NULL;
    d3d->Object = create != NULL ? create(D3D_SDK_VERSION) : NULL;
    if (d3d->Object == NULL && d3d->Library != NULL) FreeLibrary(d3d->Library);
    return d3d->Object != NULL;
}

// The object goes first because the code of its Release lives in the library that is freed next.
void ReleaseD3D(Direct3D* d3d) {
    d3d->Object->Release();
    if (d3d->Library != NULL) FreeLibrary(d3d->Library);
}

// If Direct3D 9 is not available the cleared identifier is returned, with vendor and device both
// 0.
FloorAdapter Identify() {
    D3DADAPTER_IDENTIFIER9 identifier;
    memset(&identifier, 0, sizeof identifier);
    Direct3D d3d;
    if (CreateD3D(&d3d)) {
        d3d.Object->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier);
        ReleaseD3D(&d3d);
    }
    FloorAdapter adapter = {identifier.VendorId, identifier.DeviceId};
    return adapter;
}

// --- DirectDraw ------------------------------------------------------------------------------

struct Enumeration {
    GUID Guid;
    bool Primary;
    HMONITOR Monitor;
};

// Looks for the DirectDraw device on the monitor that Direct3D reported. A null GUID stands for
// the primary device, so that case is kept as a flag, and any other GUID is copied for use after
// the enumeration. Returning TRUE lets the enumeration run through all devices.
BOOL WINAPI OnDevice(GUID* guid, LPSTR, LPSTR, LPVOID context, HMONITOR monitor) {
    Enumeration* enumeration = static_cast<Enumeration*>(context);
    if (monitor == enumeration->Monitor) {
        enumeration->Primary = guid == NULL;
        if (guid != NULL) enumeration->Guid = *guid;
    }
    return TRUE;
}

// Makes the calls that find the video memory size and drops the answer, because only their cost
// matters here. Direct3D supplies the monitor, DirectDraw enumeration turns it into a device, and
// that device is asked for its memory. Each failure skips the remaining steps but still releases
// what was obtained.
void MeasureVideoMemory() {
    Direct3D d3d;
    if (!CreateD3D(&d3d)) return;
    Enumeration enumeration;
    memset(&enumeration, 0, sizeof enumeration);
    enumeration.Monitor = d3d.Object->GetAdapterMonitor(D3DADAPTER_DEFAULT);
    // The Direct3D object is needed only for the monitor handle, so it is gone before DirectDraw
    // is loaded.
    ReleaseD3D(&d3d);

    typedef HRESULT(WINAPI * EnumerateFn)(LPDDENUMCALLBACKEXA, LPVOID, DWORD);
    typedef HRESULT(WINAPI * CreateFn)(GUID*, LPDIRECTDRAW*, IUnknown*);
    HMODULE ddraw = LoadFromSystemFolder("ddraw.dll");
    if (ddraw == NULL) return;
    EnumerateFn enumerate = LookUp<EnumerateFn>(ddraw, "DirectDrawEnumerateExA");
    // The flag adds the secondary devices attached to the desktop; without it a monitor other than
    // the primary one could not be matched.
    if (enumerate != NULL) enumerate(OnDevice, &enumeration, DDENUM_ATTACHEDSECONDARYDEVICES);
    CreateFn create = LookUp<CreateFn>(ddraw, "DirectDrawCreate");
    IDirectDraw* directDraw = NULL;
    if (create != NULL && SUCCEEDED(create(enumeration.Primary ? NULL : &enumeration.Guid, &directDraw, NULL))) {
        // Written out here, the interface ID needs no GUID library at link time.
        const GUID iid7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
        IDirectDraw7* directDraw7 = NULL;
        if (SUCCEEDED(directDraw->QueryInterface(iid7, reinterpret_cast<void**>(&directDraw7)))) {
            DDSCAPS2 caps;
            memset(&caps, 0, sizeof caps);
            // Asks for memory on the board itself, leaving out system memory that the board can
            // reach.
            caps.dwCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
            DWORD bytes = 0;
            directDraw7->GetAvailableVidMem(&caps, &bytes, NULL);
            directDraw7->Release();
        }
        directDraw->Release();
    }
    // Both interfaces must have been released by now, as their code lives in this library.
    FreeLibrary(ddraw);
}

// --- NVAPI -----------------------------------------------------------------------------------

FloorNvidiaAnswers AskNvapi() {
    FloorNvidiaAnswers answers = {0, 0};
    typedef void*(__cdecl * QueryFn)(unsigned);
    typedef int(__cdecl * InitializeFn)();
    typedef int(__cdecl * EnumFn)(void**, DWORD*);
    typedef int(__cdecl * OneFn)(void*, DWORD*);
    typedef int(__cdecl * NameFn)(void*, char*);
    typedef int(__cdecl * TwoFn)(void*, DWORD*, DWORD*);
    HMODULE nvapi = LoadFromSystemFolder("nvapi.dll");
    if (nvapi == NULL) return answers;
    QueryFn query = LookUp<QueryFn>(nvapi, "nvapi_QueryInterface");
    // This library exports one lookup function that returns the others by number, so every later
    // pointer comes from query and is tested before its call.
    InitializeFn initialize = query != NULL ? reinterpret_cast<InitializeFn>(query(0x0150E828u)) : NULL;
    if (initialize != NULL && initialize() == 0) {
        // Cleared so that the calls below get a null handle, not a random one, if the enumeration
        // fills in nothing. All of them ask about the first board only.
        void* gpus[64] = {0};
        DWORD count = 0, frameBufferKB = 0, cores = 0, busWidth = 0, second = 0, memoryType = 0;
        char name[64] = {0};
        DWORD clocks[66];
        if (EnumFn f = reinterpret_cast<EnumFn>(query(0xE5AC921Fu))) f(gpus, &count);
        if (OneFn f = reinterpret_cast<OneFn>(query(0x46FBEB03u))) f(gpus[0], &frameBufferKB);
        if (OneFn f = reinterpret_cast<OneFn>(query(0xC7026A87u))) f(gpus[0], &cores);
        if (NameFn f = reinterpret_cast<NameFn>(query(0xCEEE8E9Fu))) f(gpus[0], name);
        if (TwoFn f = reinterpret_cast<TwoFn>(query(0x11104158u))) f(gpus[0], &busWidth, &second);
        if (OneFn f = reinterpret_cast<OneFn>(query(0x57F7CAACu))) f(gpus[0], &memoryType);
        memset(clocks, 0, sizeof clocks);
        // The two header words must be written after the memset, which would otherwise wipe them.
        clocks[0] = 0x00020108u;
        clocks[1] = 2;
        // Starts as a failure, so that a lookup returning no function counts the same as a call
        // that failed.
        int clockStatus = -1;
        if (OneFn f = reinterpret_cast<OneFn>(query(0xDCB616C3u))) clockStatus = f(gpus[0], clocks);
        // The memory size is reported only if the clock call succeeded, and is 0 otherwise; the
        // core count is passed on either way.
        answers.FrameBufferKB = clockStatus == 0 ? frameBufferKB : 0;
        answers.CoreCount = cores;
        // Unloading takes no arguments and returns an int, so the type of the initialize function
        // serves for it too. It has to happen before the library is freed.
        if (InitializeFn unload = reinterpret_cast<InitializeFn>(query(0xD22BDD7Eu))) unload();
    }
    FreeLibrary(nvapi);
    return answers;
}

// --- GINF ------------------------------------------------------------------------------------

const D3DFORMAT GinfFormat = (D3DFORMAT)MAKEFOURCC('G', 'I', 'N', 'F');

// Sends one command by writing a small block into a locked surface of the GINF format. The block
// carries the addresses of the status, input and output variables, which therefore have to stay
// alive until the surface is unlocked. A failed lock returns at once, with nothing written.
HRESULT SendGinf(IDirect3DSurface9* surface, DWORD command, DWORD* output) {
    DWORD input = 0;
    D3DLOCKED_RECT locked;
    HRESULT status = surface->LockRect(&locked, NULL, 0);
    if (FAILED(status)) return status;
    DWORD* block = static_cast<DWORD*>(locked.pBits);
    block[0] = 0x47494E46u;
    block[2] = command;
    // Addresses are stored as 32-bit words, which hold a complete pointer only in a 32-bit build.
    block[3] = (DWORD)(UINT_PTR)&status;
    // Command 0 is sent without input, so both the size and the address are 0; other commands pass
    // the 4 bytes of the zero input.
    block[4] = command == 0 ? 0 : 4;
    block[5] = command == 0 ? 0 : (DWORD)(UINT_PTR)&input;
    block[6] = 4;
    block[7] = (DWORD)(UINT_PTR)output;
    surface->UnlockRect();
    // Read after the unlock, because the block held the address of this variable and its value may
    // have been replaced since the lock.
    return status;
}

// The channel lives from OpenGinf to CloseGinf.
struct GinfChannel {
    Direct3D D3D;
    bool D3DCreated;
    IDirect3DDevice9* Device;
    IDirect3DSurface9* Surface;
};

// One channel at a time: OpenGinf clears this without releasing anything, so an open channel must
// be closed before the next is opened.
GinfChannel g_ginf;

// Builds the channel step by step in g_ginf. After a failure midway the objects made so far stay
// there, and CloseGinf releases them.
bool OpenGinf() {
    memset(&g_ginf, 0, sizeof g_ginf);
    g_ginf.D3DCreated = CreateD3D(&g_ginf.D3D);
    if (!g_ginf.D3DCreated) return false;
    D3DPRESENT_PARAMETERS parameters;
    memset(&parameters, 0, sizeof parameters);
    parameters.BackBufferWidth = 800;
    parameters.BackBufferHeight = 600;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // The chain stops at the first failure, which the order relies on: the surface is made through
    // the device, and only after the format check has shown that the driver accepts GINF surfaces.
    return SUCCEEDED(g_ginf.D3D.Object->CreateDevice(0, D3DDEVTYPE_HAL, GetDesktopWindow(),
                                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                                     &g_ginf.Device)) &&
           SUCCEEDED(g_ginf.D3D.Object->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE,
                                                          GinfFormat)) &&
           SUCCEEDED(g_ginf.Device->CreateOffscreenPlainSurface(1, 1, GinfFormat, D3DPOOL_DEFAULT, &g_ginf.Surface,
                                                                NULL));
}

bool QueryGinf(uint32_t command, uint32_t* answer) {
    // The caller's value goes in as the starting content, so it comes back unchanged if nothing is
    // written to the output. The copy also bridges DWORD and uint32_t, which are different types.
    DWORD output = *answer;
    bool succeeded = SUCCEEDED(SendGinf(g_ginf.Surface, command, &output));
    *answer = output;
    return succeeded;
}

// The tests let this close a channel that opened only in part. Release runs from surface to device
// to Direct3D, each made from the next, and the final clearing makes a second call do nothing.
void CloseGinf() {
    if (g_ginf.Surface != NULL) g_ginf.Surface->Release();
    if (g_ginf.Device != NULL) g_ginf.Device->Release();
    if (g_ginf.D3DCreated) ReleaseD3D(&g_ginf.D3D);
    memset(&g_ginf, 0, sizeof g_ginf);
}

// --- Kernel32 and the registry ----------------------------------------------------------------

DWORD AskVersionExMajor() {
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof version);
    // GetVersionExA fails unless the size is set; the cleared structure then yields a major
    // version of 0.
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    return version.dwMajorVersion;
}

// Looked up at run time so that the program still starts on a Windows without this export. True
// needs the function to exist, the call to succeed and the process to be a 32-bit one on 64-bit
// Windows.
bool IsWow64() {
    typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, BOOL*);
    IsWow64ProcessFn isWow64Process = LookUp<IsWow64ProcessFn>(GetModuleHandleA("kernel32"), "IsWow64Process");
    BOOL wow64 = FALSE;
    return isWow64Process != NULL && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

void CountCores() {
    typedef BOOL(WINAPI * InformationFn)(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION, DWORD*);
    InformationFn information =
        LookUp<InformationFn>(GetModuleHandleA("kernel32"), "GetLogicalProcessorInformation");
    if (information == NULL) return;
    DWORD length = 0;
    PSYSTEM_LOGICAL_PROCESSOR_INFORMATION buffer = NULL;
    // The first call passes no buffer and fails, leaving the needed size in length; the second
    // normally succeeds. The limit of eight stops the loop if the size keeps changing, and any
    // other error ends it at once.
    for (int call = 0; call < 8 && !information(buffer, &length); ++call) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        free(buffer);
        buffer = static_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION>(malloc(length));
    }
    free(buffer);
}

// A missing value leaves 0, so callers cannot tell it from a stored 0.
DWORD ReadDword(HKEY key, const char* name) {
    DWORD value = 0, size = sizeof value;
    RegQueryValueExA(key, name, NULL, NULL, reinterpret_cast<BYTE*>(&value), &size);
    return value;
}

// Returns the physical memory in bytes.
DWORDLONG AskProcessor() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    MEMORYSTATUSEX memory;
    memset(&memory, 0, sizeof memory);
    // GlobalMemoryStatusEx requires the structure's size before the call. On a failure the cleared
    // structure makes the returned memory 0.
    memory.dwLength = sizeof memory;
    GlobalMemoryStatusEx(&memory);
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_QUERY_VALUE, &key) == 0) {
        // The clock, like the name read below, is fetched for its cost and not used.
        ReadDword(key, "~MHz");
        char name[50];
        DWORD size = sizeof name;
        RegQueryValueExA(key, "ProcessorNameString", NULL, NULL, reinterpret_cast<BYTE*>(name), &size);
        RegCloseKey(key);
    }
    CountCores();
    return memory.ullTotalPhys;
}

// Tries the numeric version value first and falls back to the text value on systems that lack it.
// Returns 0 if neither can be read.
DWORD AskOsMajor() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0, KEY_QUERY_VALUE, &key) != 0)
        return 0;
    DWORD major = ReadDword(key, "CurrentMajorVersionNumber");
    ReadDword(key, "CurrentMinorVersionNumber");
    if (major == 0) {
        DWORD size = 0;
        // Asked without a buffer, the call reports only the size, which the second call then needs
        // for its allocation.
        if (RegQueryValueExA(key, "CurrentVersion", NULL, NULL, NULL, &size) == 0 && size != 0) {
            BYTE* text = static_cast<BYTE*>(malloc(size));
            RegQueryValueExA(key, "CurrentVersion", NULL, NULL, text, &size);
            // Takes the leading digit alone: "6.1" gives 6. Text that does not start with a digit
            // gives 0.
            major = size > 0 && text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : 0;
            free(text);
        }
    }
    RegCloseKey(key);
    return major;
}

// Connects the calls above to the plan in floor_plan.cpp, which decides their order. The leading
// :: is needed wherever a method shares its name with a function, as the method would otherwise
// call itself without end.
class WindowsPlatform : public FloorPlatform {
public:
    FloorAdapter Identify() override { return ::Identify(); }
    FloorNvidiaAnswers AskNvapi() override { return ::AskNvapi(); }
    void MeasureVideoMemory() override { ::MeasureVideoMemory(); }
    bool OpenGinf() override { return ::OpenGinf(); }
    bool QueryGinf(uint32_t command, uint32_t* answer) override { return ::QueryGinf(command, answer); }
    void CloseGinf() override { ::CloseGinf(); }
    uint32_t ReadProfileInt(const char* file, const char* section, const char* key, int defaultValue) override {
        // The file moves from first to last argument here. Windows returns the default when the
        // file, section or key is missing.
        return GetPrivateProfileIntA(section, key, defaultValue, file);
    }
    uint32_t AskVersionExMajor() override { return ::AskVersionExMajor(); }
    uint64_t AskProcessor() override { return ::AskProcessor(); }
    uint32_t AskRegistryMajorVersion() override { return AskOsMajor(); }
    bool IsWow64() override { return ::IsWow64(); }
};

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0 and so ends in the usage message, as does a missing
    // argument.
    long rounds = argc > 1 ? strtol(argv[1], NULL, 10) : 0;
    g_d3d9PerUse = argc > 2 && strcmp(argv[2], "--d3d9-per-use") == 0;
    if (rounds < 1) {
        fprintf(stderr, "usage: floor ROUNDS [--d3d9-per-use]\n");
        return 2;
    }
    // Loaded before the clock starts and never freed, so its cost stays out of the measured time.
    // If this fails, each later CreateD3D call reports failure.
    if (!g_d3d9PerUse) g_d3d9Kept = LoadFromSystemFolder("d3d9.dll");
    WindowsPlatform platform;
    FloorGradeOnce(platform);  // the first round pays for loading the drivers; neither program times it
    double start = BenchSecondsNow();
    for (long round = 0; round < rounds; ++round) FloorGradeOnce(platform);
    // The elapsed time is taken before BenchReport runs, so the reporting is not counted.
    BenchReport(g_d3d9PerUse ? "floor-d3d9-per-use" : "floor", rounds, BenchSecondsNow() - start);
    return 0;
}
