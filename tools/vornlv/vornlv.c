/* vornlv: grades this PC with the Vorn.dll beside this program and prints the result. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

typedef int(__cdecl* VornLVFn)(unsigned short* dx9Level, unsigned short* dx11Level);

/* The commentary is GBK; a console shows it right only in code page 936. */
static void UseChineseConsoleOutput(void) {
    DWORD mode;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) SetConsoleOutputCP(936);
}

/* Vorn.dll from this program's own folder, by full path, never by search order. */
static HMODULE LoadVornBesideProgram(char* path, DWORD size) {
    DWORD length = GetModuleFileNameA(NULL, path, size);
    if (length == 0 || length >= size) return NULL;
    char* slash = strrchr(path, '\\');
    if (slash == NULL || (size_t)(slash - path) + sizeof "\\Vorn.dll" > size) return NULL;
    strcpy(slash, "\\Vorn.dll");
    return LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

int main(void) {
    char path[MAX_PATH * 2];
    HMODULE vorn = LoadVornBesideProgram(path, sizeof path);
    if (vorn == NULL) {
        fprintf(stderr, "vornlv: cannot load %s (error %lu)\n", path, (unsigned long)GetLastError());
        return 2;
    }
    VornLVFn vornLV = (VornLVFn)(void*)GetProcAddress(vorn, "VornLV");
    if (vornLV == NULL) {
        fprintf(stderr, "vornlv: %s has no VornLV export\n", path);
        FreeLibrary(vorn);
        return 2;
    }
    UseChineseConsoleOutput();
    unsigned short dx9Level = 0, dx11Level = 0;
    fflush(stdout);
    int result = vornLV(&dx9Level, &dx11Level);
    printf("VornLV returned %d: DX9C level %u, DX11 level %u\n", result, dx9Level, dx11Level);
    fflush(stdout);
    FreeLibrary(vorn);
    return 0;
}
