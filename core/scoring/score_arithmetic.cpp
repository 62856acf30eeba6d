// Clock steps and the smaller of two scores.
#include "scoring/score_arithmetic.h"

uint16_t ClockSteps(uint32_t clockMHz, const uint32_t* steps, int stepCount) {
    uint16_t passed = 0;
    for (int i = 0; i < stepCount; ++i)
        if (clockMHz > steps[i]) ++passed;
    return passed;
}

uint16_t Smaller(uint16_t a, uint16_t b) { return a < b ? a : b; }
