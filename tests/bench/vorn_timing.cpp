// Times VornLV calls in one process, for the bench script to set against the floor.
// The commentary goes to standard output, which the script discards.
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include "measure.h"

typedef int(__cdecl* VornLVFn)(unsigned short* dx9Level, unsigned short* dx11Level);

int main(int argc, char** argv) {
    long rounds = argc > 2 ? strtol(argv[1], NULL, 10) : 0;
    if (rounds < 1) {
        fprintf(stderr, "usage: vorn_timing ROUNDS VORN_DLL\n");
        return 2;
    }
    HMODULE vorn = LoadLibraryExA(argv[2], NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    VornLVFn vornLV = vorn != NULL ? reinterpret_cast<VornLVFn>(reinterpret_cast<void*>(GetProcAddress(vorn, "VornLV")))
                                   : NULL;
    if (vornLV == NULL) {
        fprintf(stderr, "vorn_timing: cannot load VornLV from %s (error %lu)\n", argv[2], (unsigned long)GetLastError());
        return 2;
    }
    unsigned short dx9Level, dx11Level;
    vornLV(&dx9Level, &dx11Level);  // the first call pays for loading the drivers; neither program times it
    double start = BenchSecondsNow();
    for (long round = 0; round < rounds; ++round) vornLV(&dx9Level, &dx11Level);
    double seconds = BenchSecondsNow() - start;
    fflush(stdout);
    BenchReport("VornLV", rounds, seconds);
    FreeLibrary(vorn);
    return 0;
}
