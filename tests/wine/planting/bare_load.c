/* The control of the planting test: loads each DLL named on the command line by its bare
 * name, through the search order a careless program would use, and frees it again. With a
 * marker copy in the program's folder or the working folder, the marker file must record
 * the load; otherwise the planting test could not see a planted load either. */
#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        HMODULE module = LoadLibraryA(argv[i]);
        printf("%s: %s\n", argv[i], module != NULL ? "loaded" : "not loaded");
        if (module != NULL) FreeLibrary(module);
    }
    return 0;
}
