// The DLL's entry point, which does nothing.
#include <windows.h>

// The library holds no state between calls, so loading and unloading need no work.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
