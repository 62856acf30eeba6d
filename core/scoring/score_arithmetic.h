// Arithmetic that the scorers and the grading share.
#pragma once

#include <stdint.h>

// One point for every step the clock passes; a clock exactly on a step passes nothing.
uint16_t ClockSteps(uint32_t clockMHz, const uint32_t* steps, int stepCount);

// The lower of two scores.
uint16_t Smaller(uint16_t a, uint16_t b);
