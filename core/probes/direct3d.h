// The Direct3D 9 object the probes ask, and the library that holds it.
#pragma once

#include "platform.h"

// Direct3D 9 is reached through Direct3DCreate9 looked up at run time, so the library
// still loads on a PC without d3d9.dll.
struct Direct3D {
    HMODULE Library;
    IDirect3D9* Object;
};

// Fills `direct3d` and returns true when the Direct3D 9 object was created; otherwise
// returns false with nothing held.
bool CreateDirect3D(Direct3D* direct3d);

// Releases the object and the library, whichever are held, and forgets them.
void ReleaseDirect3D(Direct3D* direct3d);
