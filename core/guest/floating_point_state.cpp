// Saves and restores the x87 and SSE settings of the calling thread around a call.
#include "guest/floating_point_state.h"

#include "platform.h"

FloatingPointState SaveFloatingPointState() {
    FloatingPointState state;
    // Storing the environment masks every x87 exception; loading it back at once undoes that.
    __asm__ __volatile__("fnstenv %0\n\tfldenv %0" : "+m"(state.X87Environment));
    state.HasMxcsr = IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != FALSE;
    state.Mxcsr = 0;
    if (state.HasMxcsr) __asm__ __volatile__("stmxcsr %0" : "=m"(state.Mxcsr));
    return state;
}

void RestoreFloatingPointState(const FloatingPointState& state) {
    __asm__ __volatile__("fldenv %0" : : "m"(state.X87Environment));
    if (state.HasMxcsr) __asm__ __volatile__("ldmxcsr %0" : : "m"(state.Mxcsr));
}
