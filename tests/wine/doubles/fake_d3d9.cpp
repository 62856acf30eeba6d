// A test double of d3d9.dll: the Direct3D 9 runtime of a PC with an AMD board whose driver
// offers the GINF channel. Installed as the system folder's d3d9.dll of a Wine prefix and
// loaded in place of Wine's own (WINEDLLOVERRIDES=d3d9=n), it answers the adapter identity
// and the channel from the answers file that VORN_D3D9_ANSWERS names (fake_d3d9_answers.h),
// and traces every call into the file VORN_D3D9_TRACE names.
//
// Its vtables are the SDK's, slot for slot (fake_d3d9_slots.h): the methods the library calls
// are implemented, every other slot is a trap that records its number and fails. Each object
// counts its references (the double's objects hold none on each other, so the counts are the
// caller's alone), and when the double is unloaded its last line says how many objects were
// made, how many are still alive, how many were released once too often and how many traps
// were called. A device is made as the runtime makes one: without D3DCREATE_FPU_PRESERVE it
// switches the calling thread's x87 unit to single precision.
//
// Trace lines (the library's calls, as the test scripts read them):
//   load | unload: ...                        the double loaded and unloaded
//   Direct3DCreate9(32) -> Direct3D 1
//   Direct3D 1: CreateDevice(...) -> 0x00000000, device 1; x87 control word 037F -> 007F
//   request 3: magic 0x47494E46, input 4 bytes, input at a 0, ... -> status 0x00000000, answer 36
//                                             the driver's side of a request (fake_d3d9_request.h)
//   trap: IDirect3DDevice9 slot 17 (Present)
//   error: ...                                the double could not do what the test asked
#define CINTERFACE
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <d3d9.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "fake_d3d9_answers.h"
#include "fake_d3d9_request.h"
#include "fake_d3d9_slots.h"
#include "fake_d3d9_trace.h"

namespace {

FAKE_D3D9_CHECK_SLOTS(FAKE_D3D9_DIRECT3D_SLOTS, Direct3D, IDirect3D9Vtbl);
FAKE_D3D9_CHECK_SLOTS(FAKE_D3D9_DEVICE_SLOTS, Device, IDirect3DDevice9Vtbl);
FAKE_D3D9_CHECK_SLOTS(FAKE_D3D9_SURFACE_SLOTS, Surface, IDirect3DSurface9Vtbl);

const char* const kDirect3DSlotNames[] = {FAKE_D3D9_DIRECT3D_SLOTS(FAKE_D3D9_NAME)};
const char* const kDeviceSlotNames[] = {FAKE_D3D9_DEVICE_SLOTS(FAKE_D3D9_NAME)};
const char* const kSurfaceSlotNames[] = {FAKE_D3D9_SURFACE_SLOTS(FAKE_D3D9_NAME)};

const D3DFORMAT kGinfFormat = (D3DFORMAT)MAKEFOURCC('G', 'I', 'N', 'F');

// Objects are never reused while the double is loaded, so that a release of a released
// object is counted rather than taken for another object's.
const unsigned kMostObjects = 512;

struct Direct3DObject {
    IDirect3D9 Interface;  // first: the interface pointer is the object's address
    unsigned Number;
    LONG References;
};

struct DeviceObject {
    IDirect3DDevice9 Interface;
    unsigned Number;
    LONG References;
};

struct SurfaceObject {
    IDirect3DSurface9 Interface;
    unsigned Number;
    LONG References;
    bool Channel;  // a 1 x 1 surface in the GINF format
    bool Locked;
    FakeGinfMemory Memory;
};

// The objects of one kind, and how many of them there were and are.
template <typename Object>
struct Pool {
    Object Objects[kMostObjects];
    unsigned Made;
    unsigned Alive;
    unsigned MostAlive;
    unsigned ReleasedTooOften;

    Object* Make() {
        if (Made == kMostObjects) return nullptr;
        Object* object = &Objects[Made];
        memset(object, 0, sizeof *object);
        object->Number = ++Made;
        object->References = 1;
        if (++Alive > MostAlive) MostAlive = Alive;
        return object;
    }
};

CRITICAL_SECTION g_lock;
Pool<Direct3DObject> g_direct3ds;
Pool<DeviceObject> g_devices;
Pool<SurfaceObject> g_surfaces;
unsigned g_traps;

bool g_answersRead;
bool g_answersGood;
FakeD3d9Answers g_answers;
char g_answersError[400];

struct IDirect3D9Vtbl g_direct3dVtbl;
struct IDirect3DDevice9Vtbl g_deviceVtbl;
struct IDirect3DSurface9Vtbl g_surfaceVtbl;

// Every entry point runs under the one lock: the library's calls from several threads of a
// game meet here.
struct Locked {
    Locked() { EnterCriticalSection(&g_lock); }
    ~Locked() { LeaveCriticalSection(&g_lock); }
};

const char* Answers() {
    if (!g_answersRead) {
        g_answersRead = true;
        char path[MAX_PATH];
        DWORD length = GetEnvironmentVariableA("VORN_D3D9_ANSWERS", path, sizeof path);
        if (length == 0 || length >= sizeof path)
            snprintf(g_answersError, sizeof g_answersError, "VORN_D3D9_ANSWERS names no answers file");
        else
            g_answersGood = ReadFakeD3d9Answers(path, &g_answers, g_answersError, sizeof g_answersError);
    }
    return g_answersGood ? nullptr : g_answersError;
}

Direct3DObject* Of(IDirect3D9* iface) { return reinterpret_cast<Direct3DObject*>(iface); }
DeviceObject* Of(IDirect3DDevice9* iface) { return reinterpret_cast<DeviceObject*>(iface); }
SurfaceObject* Of(IDirect3DSurface9* iface) { return reinterpret_cast<SurfaceObject*>(iface); }

template <typename Object>
ULONG AddReference(Pool<Object>& pool, Object* object, const char* kind) {
    if (object->References == 0) {
        ++pool.ReleasedTooOften;  // brought back to life: counted as the error it is
        TraceLine("%s %u: AddRef of a released object", kind, object->Number);
        return 0;
    }
    ULONG references = (ULONG)++object->References;
    TraceLine("%s %u: AddRef -> %lu", kind, object->Number, references);
    return references;
}

template <typename Object>
ULONG Release(Pool<Object>& pool, Object* object, const char* kind) {
    if (object->References == 0) {
        ++pool.ReleasedTooOften;
        TraceLine("%s %u: Release of a released object", kind, object->Number);
        return 0;
    }
    ULONG references = (ULONG)--object->References;
    if (references == 0) --pool.Alive;
    TraceLine("%s %u: Release -> %lu", kind, object->Number, references);
    return references;
}

const char* FormatName(D3DFORMAT format, char* buffer, size_t size) {
    if (format == kGinfFormat) return "GINF";
    snprintf(buffer, size, "%u", (unsigned)format);
    return buffer;
}

const char* WindowName(HWND window) {
    if (window == NULL) return "no window";
    return window == GetDesktopWindow() ? "the desktop window" : "another window";
}

WORD X87ControlWord() {
    WORD word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

// As the runtime does for a device made without D3DCREATE_FPU_PRESERVE: single precision,
// round to nearest, every exception masked.
void SwitchToSinglePrecision() {
    WORD word = (WORD)((X87ControlWord() & ~0x0F3F) | 0x003F);
    __asm__ __volatile__("fldcw %0" : : "m"(word));
}

// --- IDirect3DSurface9 --------------------------------------------------------------------

ULONG STDMETHODCALLTYPE SurfaceAddRef(IDirect3DSurface9* iface) {
    Locked locked;
    return AddReference(g_surfaces, Of(iface), "surface");
}

ULONG STDMETHODCALLTYPE SurfaceRelease(IDirect3DSurface9* iface) {
    Locked locked;
    return Release(g_surfaces, Of(iface), "surface");
}

HRESULT STDMETHODCALLTYPE LockRect(IDirect3DSurface9* iface, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                                   DWORD flags) {
    Locked locked;
    SurfaceObject* surface = Of(iface);
    HRESULT result = g_answers.LockRect;
    if (SUCCEEDED(result) && (lockedRect == NULL || surface->Locked)) result = D3DERR_INVALIDCALL;
    surface->Memory.LockResult = result;
    if (SUCCEEDED(result)) {
        ClearFakeGinfMemory(&surface->Memory);
        lockedRect->pBits = surface->Memory.Bytes;
        lockedRect->Pitch = (INT)sizeof surface->Memory.Bytes;
        surface->Locked = true;
    }
    TraceLine("surface %u: LockRect(%s, 0x%lX) -> 0x%08lX", surface->Number,
              rect == NULL ? "the whole surface" : "a rectangle", (unsigned long)flags, (unsigned long)result);
    return result;
}

HRESULT STDMETHODCALLTYPE UnlockRect(IDirect3DSurface9* iface) {
    Locked locked;
    SurfaceObject* surface = Of(iface);
    HRESULT result = surface->Locked ? D3D_OK : D3DERR_INVALIDCALL;
    if (surface->Locked && surface->Channel) AnswerFakeGinfRequest(&surface->Memory, g_answers);
    surface->Locked = false;
    TraceLine("surface %u: UnlockRect -> 0x%08lX", surface->Number, (unsigned long)result);
    return result;
}

// --- IDirect3DDevice9 ---------------------------------------------------------------------

ULONG STDMETHODCALLTYPE DeviceAddRef(IDirect3DDevice9* iface) {
    Locked locked;
    return AddReference(g_devices, Of(iface), "device");
}

ULONG STDMETHODCALLTYPE DeviceRelease(IDirect3DDevice9* iface) {
    Locked locked;
    return Release(g_devices, Of(iface), "device");
}

HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(IDirect3DDevice9* iface, UINT width, UINT height,
                                                      D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** returned,
                                                      HANDLE* shared) {
    Locked locked;
    // The double makes the channel's surface and no other.
    HRESULT result = format == kGinfFormat ? g_answers.CreateOffscreenPlainSurface : D3DERR_NOTAVAILABLE;
    if (returned == NULL || width == 0 || height == 0) result = D3DERR_INVALIDCALL;
    SurfaceObject* surface = nullptr;
    if (SUCCEEDED(result) && (surface = g_surfaces.Make()) == nullptr) result = E_OUTOFMEMORY;
    if (surface != nullptr) {
        surface->Interface.lpVtbl = &g_surfaceVtbl;
        surface->Channel = width == 1 && height == 1;
    }
    if (returned != NULL) *returned = surface != nullptr ? &surface->Interface : NULL;
    char formatName[16];
    TraceLine("device %u: CreateOffscreenPlainSurface(%ux%u, %s, pool %u, %s) -> 0x%08lX, surface %u",
              Of(iface)->Number, width, height, FormatName(format, formatName, sizeof formatName), (unsigned)pool,
              shared == NULL ? "no shared handle" : "a shared handle", (unsigned long)result,
              surface != nullptr ? surface->Number : 0);
    return result;
}

// --- IDirect3D9 ---------------------------------------------------------------------------

ULONG STDMETHODCALLTYPE Direct3DAddRef(IDirect3D9* iface) {
    Locked locked;
    return AddReference(g_direct3ds, Of(iface), "Direct3D");
}

ULONG STDMETHODCALLTYPE Direct3DRelease(IDirect3D9* iface) {
    Locked locked;
    return Release(g_direct3ds, Of(iface), "Direct3D");
}

HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(IDirect3D9* iface, UINT adapter, DWORD flags,
                                               D3DADAPTER_IDENTIFIER9* identifier) {
    Locked locked;
    HRESULT result = adapter == 0 && identifier != NULL ? D3D_OK : D3DERR_INVALIDCALL;
    if (SUCCEEDED(result)) {
        memset(identifier, 0, sizeof *identifier);
        strcpy(identifier->Driver, "aticfx32.dll");
        strcpy(identifier->Description, "GINF driver double");
        strcpy(identifier->DeviceName, "\\\\.\\DISPLAY1");
        identifier->VendorId = g_answers.VendorId;
        identifier->DeviceId = g_answers.DeviceId;
    }
    TraceLine("Direct3D %u: GetAdapterIdentifier(%u, 0x%lX) -> 0x%08lX, vendor 0x%04lX, device 0x%04lX",
              Of(iface)->Number, adapter, (unsigned long)flags, (unsigned long)result,
              (unsigned long)g_answers.VendorId, (unsigned long)g_answers.DeviceId);
    return result;
}

HMONITOR STDMETHODCALLTYPE GetAdapterMonitor(IDirect3D9* iface, UINT adapter) {
    Locked locked;
    POINT origin = {0, 0};
    HMONITOR monitor = adapter == 0 ? MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY) : NULL;
    TraceLine("Direct3D %u: GetAdapterMonitor(%u) -> %s", Of(iface)->Number, adapter,
              monitor != NULL ? "the primary monitor" : "none");
    return monitor;
}

HRESULT STDMETHODCALLTYPE CheckDeviceFormat(IDirect3D9* iface, UINT adapter, D3DDEVTYPE deviceType,
                                            D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE resourceType,
                                            D3DFORMAT checkFormat) {
    Locked locked;
    HRESULT result = adapter == 0 && checkFormat == kGinfFormat ? g_answers.CheckDeviceFormat : D3DERR_NOTAVAILABLE;
    char adapterName[16], checkName[16];
    TraceLine("Direct3D %u: CheckDeviceFormat(%u, type %u, %s, usage 0x%lX, resource %u, %s) -> 0x%08lX",
              Of(iface)->Number, adapter, (unsigned)deviceType,
              FormatName(adapterFormat, adapterName, sizeof adapterName), (unsigned long)usage, (unsigned)resourceType,
              FormatName(checkFormat, checkName, sizeof checkName), (unsigned long)result);
    return result;
}

void DescribeParameters(const D3DPRESENT_PARAMETERS* p, char* text, size_t size) {
    if (p == NULL) {
        snprintf(text, size, "no parameters");
        return;
    }
    snprintf(
        text, size,
        "%ux%u format %u, back buffers %u, multisample %u quality %lu, swap effect %u, device window %s, windowed %d, "
        "auto depth stencil %d format %u, flags 0x%lX, refresh %u, interval 0x%X",
        p->BackBufferWidth, p->BackBufferHeight, (unsigned)p->BackBufferFormat, p->BackBufferCount,
        (unsigned)p->MultiSampleType, (unsigned long)p->MultiSampleQuality, (unsigned)p->SwapEffect,
        WindowName(p->hDeviceWindow), p->Windowed, p->EnableAutoDepthStencil, (unsigned)p->AutoDepthStencilFormat,
        (unsigned long)p->Flags, p->FullScreen_RefreshRateInHz, p->PresentationInterval);
}

HRESULT STDMETHODCALLTYPE CreateDevice(IDirect3D9* iface, UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                       DWORD behaviour, D3DPRESENT_PARAMETERS* parameters,
                                       IDirect3DDevice9** returned) {
    Locked locked;
    HRESULT result = g_answers.CreateDevice;
    if (adapter != 0 || parameters == NULL || returned == NULL) result = D3DERR_INVALIDCALL;
    DeviceObject* device = nullptr;
    if (SUCCEEDED(result) && (device = g_devices.Make()) == nullptr) result = E_OUTOFMEMORY;
    WORD before = X87ControlWord();
    if (device != nullptr) {
        device->Interface.lpVtbl = &g_deviceVtbl;
        if ((behaviour & D3DCREATE_FPU_PRESERVE) == 0) SwitchToSinglePrecision();
    }
    if (returned != NULL) *returned = device != nullptr ? &device->Interface : NULL;
    char described[400];
    DescribeParameters(parameters, described, sizeof described);
    TraceLine(
        "Direct3D %u: CreateDevice(%u, type %u, %s, behaviour 0x%lX, %s) -> 0x%08lX, device %u; x87 control word "
        "%04X -> %04X",
        Of(iface)->Number, adapter, (unsigned)deviceType, WindowName(focusWindow), (unsigned long)behaviour, described,
        (unsigned long)result, device != nullptr ? device->Number : 0, before, X87ControlWord());
    return result;
}

// --- The vtables and the traps ------------------------------------------------------------

void FillVtables() {
    {
        struct IDirect3D9Vtbl* vtbl = &g_direct3dVtbl;
        FAKE_D3D9_SET_TRAPS(FAKE_D3D9_DIRECT3D_SLOTS, Direct3D);
        vtbl->AddRef = Direct3DAddRef;
        vtbl->Release = Direct3DRelease;
        vtbl->GetAdapterIdentifier = GetAdapterIdentifier;
        vtbl->CheckDeviceFormat = CheckDeviceFormat;
        vtbl->GetAdapterMonitor = GetAdapterMonitor;
        vtbl->CreateDevice = CreateDevice;
    }
    {
        struct IDirect3DDevice9Vtbl* vtbl = &g_deviceVtbl;
        FAKE_D3D9_SET_TRAPS(FAKE_D3D9_DEVICE_SLOTS, Device);
        vtbl->AddRef = DeviceAddRef;
        vtbl->Release = DeviceRelease;
        vtbl->CreateOffscreenPlainSurface = CreateOffscreenPlainSurface;
    }
    {
        struct IDirect3DSurface9Vtbl* vtbl = &g_surfaceVtbl;
        FAKE_D3D9_SET_TRAPS(FAKE_D3D9_SURFACE_SLOTS, Surface);
        vtbl->AddRef = SurfaceAddRef;
        vtbl->Release = SurfaceRelease;
        vtbl->LockRect = LockRect;
        vtbl->UnlockRect = UnlockRect;
    }
}

unsigned LeftLocked() {
    unsigned count = 0;
    for (unsigned i = 0; i < g_surfaces.Made; ++i) count += g_surfaces.Objects[i].Locked ? 1 : 0;
    return count;
}

void TraceUnload() {
    TraceLine(
        "unload: made Direct3D %u device %u surface %u; alive Direct3D %u device %u surface %u; most alive at once "
        "Direct3D %u device %u surface %u; released too often %u; left locked %u; traps %u; trace lines lost %u",
        g_direct3ds.Made, g_devices.Made, g_surfaces.Made, g_direct3ds.Alive, g_devices.Alive, g_surfaces.Alive,
        g_direct3ds.MostAlive, g_devices.MostAlive, g_surfaces.MostAlive,
        g_direct3ds.ReleasedTooOften + g_devices.ReleasedTooOften + g_surfaces.ReleasedTooOften, LeftLocked(), g_traps,
        TraceLinesLost());
}

}  // namespace

void RecordTrap(FakeInterface which, size_t slot) {
    Locked locked;
    ++g_traps;
    switch (which) {
    case FakeInterface::Direct3D:
        TraceLine("trap: IDirect3D9 slot %u (%s)", (unsigned)slot, kDirect3DSlotNames[slot]);
        break;
    case FakeInterface::Device:
        TraceLine("trap: IDirect3DDevice9 slot %u (%s)", (unsigned)slot, kDeviceSlotNames[slot]);
        break;
    case FakeInterface::Surface:
        TraceLine("trap: IDirect3DSurface9 slot %u (%s)", (unsigned)slot, kSurfaceSlotNames[slot]);
        break;
    }
}

extern "C" IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
    Locked locked;
    if (const char* error = Answers()) {
        TraceLine("error: %s", error);
        TraceLine("Direct3DCreate9(%u) -> NULL", sdkVersion);
        return NULL;
    }
    Direct3DObject* direct3d = g_direct3ds.Make();
    if (direct3d == nullptr) {
        TraceLine("error: more than %u Direct3D objects in one load", kMostObjects);
        return NULL;
    }
    direct3d->Interface.lpVtbl = &g_direct3dVtbl;
    TraceLine("Direct3DCreate9(%u) -> Direct3D %u", sdkVersion, direct3d->Number);
    return &direct3d->Interface;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID processEnds) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        InitializeCriticalSection(&g_lock);
        FillVtables();
        TraceLine("load");
    } else if (reason == DLL_PROCESS_DETACH) {
        // Not under the lock: at the process's end a stopped thread may still hold it.
        TraceUnload();
        if (processEnds == NULL) DeleteCriticalSection(&g_lock);
    }
    return TRUE;
}
