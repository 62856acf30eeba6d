// The four scorers the grading takes its levels from.
#pragma once

#include <stdint.h>

#include "scoring/graphics_route.h"

// The four scorers. Each gathers its own facts, prints its commentary and never fails.
GraphicsScore ScoreDx9Graphics();   // 0 to kHighestDx9GraphicsScore
uint16_t ScoreDx9System();          // 1 to 10
GraphicsScore ScoreDx11Graphics();  // 0 to 10
uint16_t ScoreDx11System();         // 0 to kHighestDx11SystemScore

const uint16_t kHighestDx9GraphicsScore = 12;
const uint16_t kHighestDx11SystemScore = 9;
