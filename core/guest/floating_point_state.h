// The calling thread's floating-point settings. Direct3D 9 switches the x87 unit to single
// precision when it creates a device without D3DCREATE_FPU_PRESERVE, and drivers may change
// the SSE unit's modes; the game must get its own settings back, and its own exception flags
// rather than ours.
#pragma once

#include <stdint.h>

struct FloatingPointState {
    uint32_t X87Environment[7];  // control word first, then the status and tag words
    bool HasMxcsr;               // false on processors without SSE, where MXCSR must not be touched
    uint32_t Mxcsr;
};

FloatingPointState SaveFloatingPointState();
void RestoreFloatingPointState(const FloatingPointState& state);
