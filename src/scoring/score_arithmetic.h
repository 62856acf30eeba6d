// Arithmetic that more than one scorer counts its points with.
#pragma once

#include <stdint.h>

// One point for every step the clock passes; a clock exactly on a step passes nothing.
uint16_t ClockSteps(uint32_t clockMHz, const uint32_t* steps, int stepCount);
