/* A DLL that passes the release check except that it delay-loads USER32.dll, for a function
 * the allow-list names. It is never loaded, only inspected, so the delay-load helper the
 * linker calls for needs no body worth the name. */
typedef void* HWND;
__declspec(dllimport) HWND __stdcall GetDesktopWindow(void);
__declspec(dllimport) unsigned long __stdcall GetLastError(void);

void* __stdcall __delayLoadHelper2(const void* descriptor, void** slot) {
    (void)descriptor;
    return *slot;
}

__declspec(dllexport) int VornLV(void) { return GetDesktopWindow() != 0 ? 0 : (int)GetLastError(); }
