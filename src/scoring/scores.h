#pragma once

#include <stdint.h>

// The four scorers. Each gathers its own facts, prints its commentary and never fails.
uint16_t ScoreDx9Graphics();   // 0 to 12
uint16_t ScoreDx9System();     // 1 to 10
uint16_t ScoreDx11Graphics();  // 0 to 10
uint16_t ScoreDx11System();    // 0 to 9
