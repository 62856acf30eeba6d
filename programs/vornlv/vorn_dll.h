// The Vorn.dll beside this program, called as a game calls it.
#pragma once

#include <string>
#include <windows.h>

typedef int(__cdecl* VornLVFn)(unsigned short* dx9Level, unsigned short* dx11Level);

struct VornDll {
    HMODULE Module;
    VornLVFn VornLV;
    std::string Path;
};

// Vorn.dll from this program's own folder, by full path, never by search order. False, with
// a message on standard error, when it cannot be loaded or has no VornLV.
bool LoadVornBesideProgram(VornDll* dll);

void FreeVorn(VornDll* dll);

struct VornCall {
    int Return;
    unsigned short Dx9Level;
    unsigned short Dx11Level;
    std::string Commentary;  // the bytes VornLV wrote to standard output, GBK
};

// Calls VornLV with its standard output caught; false, with a message on standard error,
// when it could not be caught or was far too long for a commentary.
bool CallVornCatchingOutput(const VornDll& dll, VornCall* call);
