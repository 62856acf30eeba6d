/* A game that keeps its libraries in a folder of their own: it loads the Vorn.dll it is given
 * by full path, calls VornLV once and prints the result line as c_caller does.
 *   path_caller VORN_DLL [CANARY_FILE]
 * With CANARY_FILE it first opens that file as an inheritable handle and names the handle in
 * VORN_CANARY_HANDLE, so that a helper double can tell whether it inherited more than its pipe.
 * Exit code 0: called; 2: the library could not be loaded. */
#include <stdio.h>
#include <windows.h>

typedef int(__cdecl* VornLVFn)(unsigned short* dx9Level, unsigned short* dx11Level);

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: path_caller VORN_DLL [CANARY_FILE]\n");
        return 2;
    }
    HANDLE canary = INVALID_HANDLE_VALUE;
    if (argc == 3) {
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, NULL, TRUE};
        canary = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, NULL);
        char value[32];
        snprintf(value, sizeof value, "%llu", (unsigned long long)(ULONG_PTR)canary);
        if (canary == INVALID_HANDLE_VALUE || !SetEnvironmentVariableA("VORN_CANARY_HANDLE", value)) {
            fprintf(stderr, "path_caller: cannot open %s as the canary (error %lu)\n", argv[2],
                    (unsigned long)GetLastError());
            return 2;
        }
    }
    HMODULE vorn = LoadLibraryExA(argv[1], NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    VornLVFn vornLV = vorn == NULL ? NULL : (VornLVFn)(void*)GetProcAddress(vorn, "VornLV");
    if (vornLV == NULL) {
        fprintf(stderr, "path_caller: cannot load VornLV from %s (error %lu)\n", argv[1], (unsigned long)GetLastError());
        return 2;
    }
    unsigned short dx9 = 0xFFFF, dx11 = 0xFFFF;
    int result = vornLV(&dx9, &dx11);
    printf("VornLV returned %d: DX9C level %u, DX11 level %u\n", result, dx9, dx11);
    FreeLibrary(vorn);
    if (canary != INVALID_HANDLE_VALUE) CloseHandle(canary);
    return 0;
}
