// The calling thread's floating-point settings, read and changed the way Direct3D 9 and
// drivers change them.
#pragma once

#include <stdint.h>

namespace sim {

inline uint16_t X87ControlWord() {
    uint16_t word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

inline void SetX87ControlWord(uint16_t word) { __asm__ __volatile__("fldcw %0" : : "m"(word)); }

inline uint32_t Mxcsr() {
    uint32_t value;
    __asm__ __volatile__("stmxcsr %0" : "=m"(value));
    return value;
}

inline void SetMxcsr(uint32_t value) { __asm__ __volatile__("ldmxcsr %0" : : "m"(value)); }

// Single precision with every exception masked: what Direct3D 9 leaves in the x87 control
// word after creating a device without D3DCREATE_FPU_PRESERVE.
inline uint16_t Direct3DControlWord(uint16_t word) { return (uint16_t)((word & ~0x0F3Fu) | 0x003Fu); }

const uint32_t kMxcsrFlushToZero = 0x8000u;
const uint32_t kMxcsrDenormalsAreZero = 0x0040u;

}  // namespace sim
