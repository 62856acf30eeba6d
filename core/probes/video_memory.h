// The local video memory of display adapter 0 as DirectDraw measures it.
#pragma once

#include <stdint.h>

#include "platform.h"

// How far DirectDraw got in measuring the local video memory of one display device.
struct DirectDrawMeasurement {
    bool LibraryLoaded;  // ddraw.dll from the system folder
    bool Created;        // DirectDrawCreate exported, and it made the DirectDraw object
    bool Measured;       // IDirectDraw7 obtained and its GetAvailableVidMem succeeded
    DWORD TotalBytes;    // when Measured
};

// Measures the device on `monitor`. Prints nothing.
void MeasureDirectDraw(HMONITOR monitor, DirectDrawMeasurement* measurement);

// The measurement the video memory probe makes: DirectDraw on adapter 0's monitor.
struct AdapterVideoMemory {
    bool Direct3DCreated;  // without Direct3D 9 there is no monitor and nothing is measured
    DirectDrawMeasurement DirectDraw;
};

void MeasureAdapterVideoMemory(AdapterVideoMemory* memory);

// Local video memory of adapter 0's display device through DirectDraw, in MB rounded up to
// a multiple of 64; 0 when DirectDraw cannot measure it, 1 without Direct3D 9. Prints nothing.
uint16_t ProbeVideoMemoryMB();
