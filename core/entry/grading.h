// The grading of this PC that VornLV and the tools share, and the record of what it found.
#pragma once

#include <stdint.h>

#include "scoring/graphics_route.h"

// One grading of this PC: what VornLV returns and writes, and the four scores it took the
// levels from, so that a reader can see which side limits each level.
struct GradingResult {
    int Return;  // 0, 1 or 3
    uint16_t Dx9Level;
    uint16_t Dx11Level;
    uint16_t Dx9Graphics;
    uint16_t Dx9System;
    bool Dx11Graded;  // false: the DX11 scores below were never computed and are 0
    uint16_t Dx11Graphics;
    uint16_t Dx11System;
    GraphicsRoute Dx9Route;
    GraphicsRoute Dx11Route;  // Name RouteNotGraded unless Dx11Graded
};

// Grades the PC and prints the commentary, one call at a time in the process; the calling
// thread gets its floating-point settings back.
GradingResult GradeThisPc();
