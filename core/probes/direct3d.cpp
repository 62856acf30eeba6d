// Creates and releases the Direct3D 9 object, with d3d9.dll loaded from the system folder.
#include "probes/direct3d.h"

#include "probes/system_library.h"

// Keeps d3d9.dll and the object created from it as a pair: a failed step hands the partly filled
// pair to ReleaseDirect3D, which clears both fields, so the final NULL test also covers that case.
typedef IDirect3D9*(WINAPI* Direct3DCreate9Fn)(UINT sdkVersion);

bool CreateDirect3D(Direct3D* direct3d) {
    direct3d->Library = LoadSystemLibrary("d3d9.dll");
    direct3d->Object = NULL;
    if (direct3d->Library != NULL) {
        Direct3DCreate9Fn create = LookUp<Direct3DCreate9Fn>(direct3d->Library, "Direct3DCreate9");
        if (create != NULL) direct3d->Object = create(D3D_SDK_VERSION);
    }
    if (direct3d->Object == NULL) ReleaseDirect3D(direct3d);
    return direct3d->Object != NULL;
}

void ReleaseDirect3D(Direct3D* direct3d) {
    // The object goes before the library, whose code its Release runs.
    if (direct3d->Object != NULL) direct3d->Object->Release();
    if (direct3d->Library != NULL) FreeLibrary(direct3d->Library);
    direct3d->Object = NULL;
    direct3d->Library = NULL;
}
