/* Grades the PC through the Vorn.dll beside it and says which version the package and the
   loaded DLL's version resource give, in lines the package test compares. */
#include <stdio.h>
#include <windows.h>

#include "vorn.h"

/* The file version of the module named NAME in this process, as Windows reads its resource. */
static int PrintFileVersion(const char* name) {
    char path[MAX_PATH];
    HMODULE module = GetModuleHandleA(name);
    DWORD length = module ? GetModuleFileNameA(module, path, sizeof path) : 0;
    if (length == 0 || length >= sizeof path) return 0;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    static char info[4096];
    if (size == 0 || size > sizeof info || !GetFileVersionInfoA(path, 0, size, info)) return 0;
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT fixed_size = 0;
    if (!VerQueryValueA(info, "\\", (void**)&fixed, &fixed_size) || fixed_size < sizeof *fixed) return 0;
    printf("%s version %u.%u.%u.%u\n", name, (unsigned)HIWORD(fixed->dwFileVersionMS),
           (unsigned)LOWORD(fixed->dwFileVersionMS), (unsigned)HIWORD(fixed->dwFileVersionLS),
           (unsigned)LOWORD(fixed->dwFileVersionLS));
    return 1;
}

int main(void) {
    unsigned short dx9 = 0, dx11 = 0;
    printf("package version %s\n", VORN_PACKAGE_VERSION);
    fflush(stdout);
    int result = VornLV(&dx9, &dx11);
    printf("VornLV returned %d: DX9C level %u, DX11 level %u\n", result, dx9, dx11);
    if (!PrintFileVersion("Vorn.dll")) {
        fprintf(stderr, "game: cannot read the version resource of Vorn.dll\n");
        return 1;
    }
    return fflush(stdout) == 0 ? 0 : 1;
}
