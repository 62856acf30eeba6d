#pragma once

#include <stdint.h>

#include "platform.h"

// Local video memory of adapter 0's display device through DirectDraw, in MB rounded up to
// a multiple of 64; 0 when DirectDraw cannot measure it, 1 without Direct3D 9. Prints nothing.
uint16_t ProbeVideoMemoryMB();

HRESULT QueryDirectDrawMemory(HMONITOR monitor, DWORD* bytes);
