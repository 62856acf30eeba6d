/* A client built separately, linked against Vorn.dll's import library. */
#include <stdio.h>

#include "vorn.h"

int main(void) {
    unsigned short dx9 = 0xFFFF, dx11 = 0xFFFF;
    int result = VornLV(&dx9, &dx11);
    printf("VornLV returned %d: DX9C level %u, DX11 level %u\n", result, dx9, dx11);
    return 0;
}
