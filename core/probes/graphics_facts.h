// What a vendor probe learned about the graphics board. A scorer creates it all-zero just
// before the probe runs; a field the probe does not reach stays 0.
#pragma once

#include <stdint.h>

struct GraphicsFacts {
    uint16_t MemoryMB;      // 0: no size obtained
    uint16_t ShaderCount;   // 0: none known
    uint8_t AdvancedBoard;  // 0 or 1; NVIDIA: fast memory; AMD: GCN architecture
    uint16_t CoreClockMHz;
    uint16_t MemoryClockMHz;
    uint16_t BusWidthBits;
};
