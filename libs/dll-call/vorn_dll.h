// Vorn.dll called as a game calls it, from the folder of the program that calls it: vornlv.exe
// and vorn-host.exe (the 32-bit grading the 64-bit Vorn.dll runs) call it so.
#pragma once

#include <string>
#include <windows.h>

typedef int(__cdecl* VornLVFn)(unsigned short* dx9Level, unsigned short* dx11Level);

struct VornDll {
    HMODULE Module;
    VornLVFn VornLV;
    std::string Path;  // in the ANSI code page, for messages
};

// Vorn.dll from this program's own folder, by full path, never by search order. False, with
// why in *why, when it cannot be loaded or has no VornLV.
bool LoadVornBesideProgram(VornDll* dll, std::string* why);

void FreeVorn(VornDll* dll);

struct VornCall {
    int Return;
    unsigned short Dx9Level;
    unsigned short Dx11Level;
    std::string Commentary;  // the bytes VornLV wrote to standard output, GBK, line ends as LF
};

// Calls VornLV with its standard output caught; false, with why in *why, when it could not be
// caught or was far too long for a commentary.
bool CallVornCatchingOutput(const VornDll& dll, VornCall* call, std::string* why);
