// Loads an operating system DLL from the system folder, with the search flag where the kernel knows
// it and by full path elsewhere.
#include "probes/system_library.h"

#include <string.h>

HMODULE LoadSystemLibrary(const char* fileName) {
    // Kernels that know LOAD_LIBRARY_SEARCH_SYSTEM32 also export AddDllDirectory (Windows 8,
    // or Windows 7 and Vista with KB2533623); older ones reject the flag.
    HMODULE kernel = GetModuleHandleA("kernel32");
    if (kernel != NULL && GetProcAddress(kernel, "AddDllDirectory") != NULL)
        return LoadLibraryExA(fileName, NULL, LOAD_LIBRARY_SEARCH_SYSTEM32);

    char path[MAX_PATH];
    UINT folderLength = GetSystemDirectoryA(path, MAX_PATH);
    size_t nameLength = strlen(fileName);
    if (folderLength == 0 || folderLength >= MAX_PATH || folderLength + 1 + nameLength >= MAX_PATH) return NULL;
    path[folderLength] = '\\';
    memcpy(path + folderLength + 1, fileName, nameLength + 1);
    return LoadLibraryA(path);
}
