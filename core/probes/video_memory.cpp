// Measures the local video memory of display adapter 0 through DirectDraw, on the device that
// drives its monitor.
#include "probes/video_memory.h"

#include <string.h>

#include "probes/direct3d.h"
#include "probes/system_library.h"

namespace {

// Finds the DirectDraw device that drives one monitor and asks it for its local video memory.
// Direct3D only supplies the monitor handle. The enumeration callback leaves its match in a
// context on the caller's stack, and DirectDrawCreate then takes its device from there. Each
// result struct is zeroed before work starts and its flags are set as steps succeed, so an early
// return still leaves a readable record of how far the measurement got.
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
    // TRUE keeps the enumeration going, so when several devices report the wanted monitor the last
    // one decides.
    return TRUE;
}

bool MeasureLocalVideoMemory(IDirectDraw* directDraw, DWORD* bytes) {
    IDirectDraw7* directDraw7 = NULL;
    if (FAILED(directDraw->QueryInterface(kIidDirectDraw7, reinterpret_cast<void**>(&directDraw7))) ||
        directDraw7 == NULL)
        return false;
    DDSCAPS2 caps;
    memset(&caps, 0, sizeof caps);
    caps.dwCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
    HRESULT result = directDraw7->GetAvailableVidMem(&caps, bytes, NULL);
    // QueryInterface handed out a reference of its own, so it is released here whether or not the
    // call succeeded; the caller still releases the IDirectDraw it passed in.
    directDraw7->Release();
    return SUCCEEDED(result);
}

}  // namespace

void MeasureDirectDraw(HMONITOR monitor, DirectDrawMeasurement* measurement) {
    memset(measurement, 0, sizeof *measurement);
    HMODULE library = LoadSystemLibrary("ddraw.dll");
    if (library == NULL) return;
    measurement->LibraryLoaded = true;

    EnumerationContext context;
    memset(&context, 0, sizeof context);
    context.WantedMonitor = monitor;
    DirectDrawEnumerateExAFn enumerate = LookUp<DirectDrawEnumerateExAFn>(library, "DirectDrawEnumerateExA");
    if (enumerate != NULL) enumerate(RememberDeviceOnMonitor, &context, DDENUM_ATTACHEDSECONDARYDEVICES);

    DirectDrawCreateFn create = LookUp<DirectDrawCreateFn>(library, "DirectDrawCreate");
    IDirectDraw* directDraw = NULL;
    if (create != NULL &&
        SUCCEEDED(create(context.PrimaryDriver ? NULL : &context.DeviceGuid, &directDraw, NULL)) &&
        directDraw != NULL) {
        measurement->Created = true;
        DWORD bytes = 0;
        measurement->Measured = MeasureLocalVideoMemory(directDraw, &bytes);
        if (measurement->Measured) measurement->TotalBytes = bytes;
        directDraw->Release();
    }
    // The library goes last, because the code behind the DirectDraw object's Release lives in it.
    FreeLibrary(library);
}

void MeasureAdapterVideoMemory(AdapterVideoMemory* memory) {
    memset(memory, 0, sizeof *memory);
    Direct3D direct3d;
    memory->Direct3DCreated = CreateDirect3D(&direct3d);
    if (!memory->Direct3DCreated) return;
    HMONITOR monitor = direct3d.Object->GetAdapterMonitor(D3DADAPTER_DEFAULT);
    ReleaseDirect3D(&direct3d);
    MeasureDirectDraw(monitor, &memory->DirectDraw);
}

uint16_t ProbeVideoMemoryMB() {
    AdapterVideoMemory memory;
    MeasureAdapterVideoMemory(&memory);
    if (!memory.Direct3DCreated) return 1;
    if (!memory.DirectDraw.Measured) return 0;
    DWORD bytes = memory.DirectDraw.TotalBytes;
    uint32_t megabytes = bytes >> 20;
    // The test looks at whole megabytes, so a remainder below 1 MB is dropped: 1024 MB and 300 KB
    // stays 1024. Any other size moves up to the next step: 2000 MB holds 31 full units of 64 MB
    // (bytes >> 26), giving 64 * 32 = 2048. The largest DWORD gives 4096, which fits the return
    // type.
    if (megabytes % 64 == 0) return (uint16_t)megabytes;
    return (uint16_t)(64 * ((bytes >> 26) + 1));
}
