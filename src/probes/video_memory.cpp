/*
 * Measures the local video memory of the display behind Direct3D's default adapter. Direct3D 9
 * supplies only the monitor handle; DirectDraw, loaded at run time, is then enumerated for the
 * device on that monitor, and a DirectDraw object created for it reports the memory. An
 * EnumerationContext carries the wanted monitor into the enumeration callback and the match back
 * out. The byte count is finally rounded to 64 MB steps.
 */
#include "probes/video_memory.h"

#include <string.h>

#include "probes/direct3d.h"
#include "probes/system_library.h"

namespace {

typedef HRESULT(WINAPI* DirectDrawEnumerateExAFn)(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD flags);
typedef HRESULT(WINAPI* DirectDrawCreateFn)(GUID* guid, LPDIRECTDRAW* directDraw, IUnknown* outer);

// Defined here rather than taken from dxguid, so the library links against nothing extra.
const GUID kIidDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

struct EnumerationContext {
    GUID DeviceGuid;         // all zero until a device with a GUID matches
    HMONITOR WantedMonitor;
    bool PrimaryDriver;      // the last match was enumerated without a GUID
};

BOOL WINAPI RememberDeviceOnMonitor(GUID* guid, LPSTR, LPSTR, LPVOID context, HMONITOR monitor) {
    EnumerationContext* enumeration = static_cast<EnumerationContext*>(context);
    if (monitor == enumeration->WantedMonitor) {
        // DirectDraw names the primary display driver with no GUID at all.
        enumeration->PrimaryDriver = guid == NULL;
        if (guid != NULL) enumeration->DeviceGuid = *guid;
    }
    // TRUE keeps the enumeration going, so a later match on the same monitor replaces an earlier
    // one.
    return TRUE;
}

template <typename Function>
Function LookUp(HMODULE library, const char* name) {
    // NULL when the DLL lacks the export, so callers test the pointer before calling it.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

HRESULT MeasureLocalVideoMemory(IDirectDraw* directDraw, DWORD* bytes) {
    IDirectDraw7* directDraw7 = NULL;
    if (FAILED(directDraw->QueryInterface(kIidDirectDraw7, reinterpret_cast<void**>(&directDraw7))) ||
        directDraw7 == NULL)
        return E_FAIL;
    DDSCAPS2 caps;
    memset(&caps, 0, sizeof caps);
    caps.dwCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
    // The second argument receives the total, not what is free; the free count is declined with
    // NULL.
    HRESULT result = directDraw7->GetAvailableVidMem(&caps, bytes, NULL);
    directDraw7->Release();
    return SUCCEEDED(result) ? S_OK : E_FAIL;
}

}  // namespace

HRESULT QueryDirectDrawMemory(HMONITOR monitor, DWORD* bytes) {
    *bytes = 0;
    HMODULE library = LoadSystemLibrary("ddraw.dll");
    if (library == NULL) return E_FAIL;

    EnumerationContext context;
    memset(&context, 0, sizeof context);
    context.WantedMonitor = monitor;
    DirectDrawEnumerateExAFn enumerate = LookUp<DirectDrawEnumerateExAFn>(library, "DirectDrawEnumerateExA");
    if (enumerate != NULL) enumerate(RememberDeviceOnMonitor, &context, DDENUM_ATTACHEDSECONDARYDEVICES);

    HRESULT result = E_FAIL;
    DirectDrawCreateFn create = LookUp<DirectDrawCreateFn>(library, "DirectDrawCreate");
    IDirectDraw* directDraw = NULL;
    if (create != NULL &&
        SUCCEEDED(create(context.PrimaryDriver ? NULL : &context.DeviceGuid, &directDraw, NULL)) &&
        directDraw != NULL) {
        result = MeasureLocalVideoMemory(directDraw, bytes);
        directDraw->Release();
    }
    // The DirectDraw object's code lives in this DLL, so it must be released before the unload.
    FreeLibrary(library);
    return result;
}

uint16_t ProbeVideoMemoryMB() {
    Direct3D direct3d;
    if (!CreateDirect3D(&direct3d)) return 1;
    HMONITOR monitor = direct3d.Object->GetAdapterMonitor(D3DADAPTER_DEFAULT);
    ReleaseDirect3D(&direct3d);

    DWORD bytes = 0;
    if (FAILED(QueryDirectDrawMemory(monitor, &bytes))) return 0;
    // Whole megabytes: a remainder below 1 MB is dropped before the multiple-of-64 test, so 512 MB
    // plus one byte stays 512.
    uint32_t megabytes = bytes >> 20;
    if (megabytes % 64 == 0) return (uint16_t)megabytes;
    // 500 MB gives 7 whole 64 MB blocks, plus one: 512. The largest DWORD gives 4096, which fits
    // 16 bits.
    return (uint16_t)(64 * ((bytes >> 26) + 1));
}
