// Loading the system's DLLs and looking up their functions at run time.
#pragma once

#include "platform.h"

// Loads a DLL of the operating system from the system directory only, never by the search
// order: a copy planted in the game's folder or current directory must not run in the game.
HMODULE LoadSystemLibrary(const char* fileName);

// A function of `library` looked up at run time, as the type it is called through; NULL when
// the library does not export it. The cast goes through void* because FARPROC points to a
// function of another type, which a direct cast warns about.
template <typename Function>
Function LookUp(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}
