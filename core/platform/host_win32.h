// Host build: our own declarations of the Win32, registry, Direct3D 9 and DirectDraw items
// the library uses, written from their documented signatures. The simulated PC (sim/)
// defines every function and implements every interface declared here. Only what the
// library calls is declared; interfaces list only the methods it calls.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Lets the library's Windows-facing code compile without the SDK by giving types, constants,
// functions and COM interfaces their Windows names. Calling-convention words expand to nothing,
// plain functions are bound at link time, and Direct3D and DirectDraw are reached through abstract
// classes whose virtual methods the simulation overrides. Because the interfaces leave methods
// out, their vtables differ from the real runtime's, so objects behind them must come from the
// simulation. Pointers must be 4 bytes here, since the integer types and the structure sizes
// asserted below count on it.
static_assert(sizeof(void*) == 4, "the host build is a 32-bit process, as Windows runs the library");

#define WINAPI
#define __stdcall
#define __cdecl
#define CALLBACK

typedef unsigned char BYTE;
typedef unsigned short WORD;
// long is 32 bits wide in a 32-bit build, which gives DWORD, LONG and HRESULT their Windows width;
// a 64-bit Linux build would double it.
typedef unsigned long DWORD;
typedef int BOOL;
typedef int INT;
typedef unsigned int UINT;
typedef long LONG;
typedef unsigned long ULONG;
typedef unsigned long ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef unsigned long long ULONGLONG;
typedef ULONGLONG DWORDLONG;
typedef long HRESULT;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;

typedef void* HANDLE;
// The pointed-to structs are never defined, so the compiler rejects a window handle where a module
// or registry key is expected. HANDLE is a plain void* and gets no such check.
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef struct HWND__* HWND;
typedef struct HMONITOR__* HMONITOR;
// A placeholder signature: cast the pointer to the function's real type before calling it.
typedef int(WINAPI* FARPROC)();

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

#define S_OK ((HRESULT)0)
// The cast to a 32-bit signed long makes 0x80004005 negative, which is what FAILED tests for.
#define E_FAIL ((HRESULT)0x80004005L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
// Only the sign counts, so a positive code such as 1 is a success just like S_OK.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// These are plain Win32 codes, not HRESULTs. Compare them with ERROR_SUCCESS, because SUCCEEDED
// would accept 5, access denied, as a success.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND 126L
// RegQueryValueExA answers this when the buffer is too small for the value.
#define ERROR_MORE_DATA 234L

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1

// Limits the search to the system directory, so a DLL of the same name in the game's folder is not
// picked up.
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID IID;
typedef const IID& REFIID;
typedef GUID* LPGUID;

// Both views share the same 8 bytes, low half first: LowPart 1 with HighPart 2 reads as QuadPart
// 0x200000001.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    long long QuadPart;
};

struct RECT {
    LONG left, top, right, bottom;
};

// --- kernel32 ---------------------------------------------------------------------------

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    // One bit for each processor, so a 32-bit process can see at most 32 here.
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;

struct MEMORYSTATUSEX {
    // The caller sets this to the structure's size, 64, before GlobalMemoryStatusEx; the call
    // fails otherwise.
    DWORD dwLength;
    DWORD dwMemoryLoad;
    // Byte counts are 64 bits wide even in a 32-bit process, so memory beyond 4 GB is still
    // reported in full.
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
};
typedef MEMORYSTATUSEX* LPMEMORYSTATUSEX;
static_assert(sizeof(MEMORYSTATUSEX) == 64, "MEMORYSTATUSEX layout");

struct OSVERSIONINFOA {
    // Must hold 148 before GetVersionExA is called, as that is how the function recognises the
    // structure.
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
// Five 4-byte fields and 128 characters: 20 + 128 = 148.
static_assert(sizeof(OSVERSIONINFOA) == 148, "OSVERSIONINFOA layout");

enum LOGICAL_PROCESSOR_RELATIONSHIP {
    RelationProcessorCore = 0,
    RelationNumaNode = 1,
    RelationCache = 2,
    RelationProcessorPackage = 3,
    RelationGroup = 4,
};

// One entry of an array describing the processors. Relationship says which member of the union is
// meaningful, and ProcessorMask says which logical processors the entry covers.
struct SYSTEM_LOGICAL_PROCESSOR_INFORMATION {
    ULONG_PTR ProcessorMask;
    LOGICAL_PROCESSOR_RELATIONSHIP Relationship;
    union {
        struct {
            BYTE Flags;
        } ProcessorCore;
        struct {
            DWORD NodeNumber;
        } NumaNode;
        // Keeps the union 16 bytes wide whichever member is used; with the 4-byte mask and 4-byte
        // relationship that makes 24, the stride for walking the array.
        ULONGLONG Reserved[2];
    };
};
typedef SYSTEM_LOGICAL_PROCESSOR_INFORMATION* PSYSTEM_LOGICAL_PROCESSOR_INFORMATION;
static_assert(sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) == 24, "32-bit entry size");

void WINAPI GetSystemInfo(LPSYSTEM_INFO info);
BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);
// Returns the default when the key is missing. A file name without a path would be looked for in
// the Windows directory, so a file in the current directory needs the ".\" prefix.
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
HMODULE WINAPI LoadLibraryExA(LPCSTR fileName, HANDLE reserved, DWORD flags);
BOOL WINAPI FreeLibrary(HMODULE module);
UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);
HANDLE WINAPI GetCurrentProcess();
DWORD WINAPI GetLastError();

#define PF_XMMI_INSTRUCTIONS_AVAILABLE 6
BOOL WINAPI IsProcessorFeaturePresent(DWORD feature);
// Returns the value found before the exchange: 0 from a call with comparand 0 means this thread
// made the change, anything else means the target was left alone.
LONG WINAPI InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);
LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value);
void WINAPI Sleep(DWORD milliseconds);

// --- user32 -----------------------------------------------------------------------------

HWND WINAPI GetDesktopWindow();

// --- advapi32 ---------------------------------------------------------------------------

#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002UL)
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_QWORD 11

typedef DWORD REGSAM;
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
// Standard read rights 0x20000 plus query 0x1, enumerate 0x8 and notify 0x10; neither of the write
// rights 0x2 and 0x4 is included.
#define KEY_READ 0x20019

// Declared so that a call of it would compile: the simulated PC then shows the key it creates.
LONG WINAPI RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// Unlike RegCreateKeyA, this fails on a missing key and leaves the registry unchanged.
LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// dataSize goes in as the buffer's size and comes out as the value's size, so set it again before
// each call. Stored strings need not end in a zero.
LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                             LPDWORD dataSize);
LONG WINAPI RegCloseKey(HKEY key);

// --- COM --------------------------------------------------------------------------------

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    // Gives up one reference; the object may be gone afterwards, so the pointer must not be used
    // again.
    virtual ULONG Release() = 0;
};

// --- Direct3D 9 ---------------------------------------------------------------------------

#define D3D_SDK_VERSION 32
#define D3DADAPTER_DEFAULT 0
#define D3DCREATE_FPU_PRESERVE 0x00000002L
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040L
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000L
// The first character lands in the lowest byte: 'G', 'I', 'N', 'F' gives 0x464E4947. The BYTE
// casts stop a negative char from spreading its sign over the other bytes.
#define MAKEFOURCC(a, b, c, d) \
    ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) | ((DWORD)(BYTE)(d) << 24))

enum D3DDEVTYPE { D3DDEVTYPE_HAL = 1 };
// The large last value makes the enum wide enough to carry four-character codes that are cast to
// it.
enum D3DFORMAT { D3DFMT_UNKNOWN = 0, D3DFMT_X8R8G8B8 = 22, D3DFMT_FORCE_DWORD = 0x7fffffff };
enum D3DRESOURCETYPE { D3DRTYPE_SURFACE = 1 };
enum D3DPOOL { D3DPOOL_DEFAULT = 0 };
enum D3DSWAPEFFECT { D3DSWAPEFFECT_DISCARD = 1 };
enum D3DMULTISAMPLE_TYPE { D3DMULTISAMPLE_NONE = 0 };

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    LARGE_INTEGER DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    GUID DeviceIdentifier;
    DWORD WHQLLevel;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

// pBits is valid only between LockRect and UnlockRect; Pitch is the distance in bytes from one row
// to the next.
struct D3DLOCKED_RECT {
    INT Pitch;
    void* pBits;
};

struct IDirect3DSurface9 : IUnknown {
    virtual HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

struct IDirect3DDevice9 : IUnknown {
    virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, HANDLE* sharedHandle) = 0;
};

struct IDirect3D9 : IUnknown {
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    virtual HMONITOR GetAdapterMonitor(UINT adapter) = 0;
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* presentationParameters,
                                 IDirect3DDevice9** returnedDevice) = 0;
};

// --- DirectDraw -------------------------------------------------------------------------

#define DDENUM_ATTACHEDSECONDARYDEVICES 0x00000001L
#define DDSCAPS_VIDEOMEMORY 0x00004000L
#define DDSCAPS_LOCALVIDMEM 0x10000000L

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    union {
        DWORD dwCaps4;
        DWORD dwVolumeDepth;
    };
};
typedef DDSCAPS2* LPDDSCAPS2;

struct IDirectDraw : IUnknown {};
typedef IDirectDraw* LPDIRECTDRAW;

struct IDirectDraw7 : IUnknown {
    // Sizes come back as 32-bit byte counts, so 4 GB or more cannot be expressed.
    virtual HRESULT GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) = 0;
};

// Returning FALSE ends the enumeration early. The primary display driver is reported with a null
// guid.
typedef BOOL(WINAPI* LPDDENUMCALLBACKEXA)(GUID* guid, LPSTR description, LPSTR driverName, LPVOID context,
                                          HMONITOR monitor);
