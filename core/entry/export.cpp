// VornLV, the DLL's one export: grades this PC and writes the two levels to the caller.
#include "vorn.h"

#include "entry/grading.h"

extern "C" int VORN_CALL VornLV(unsigned short* dx9Level, unsigned short* dx11Level) {
    // A caller that ignores the return code reads 0 for a tier that was not graded.
    *dx9Level = 0;
    *dx11Level = 0;
    GradingResult result = GradeThisPc();
    *dx9Level = result.Dx9Level;
    *dx11Level = result.Dx11Level;
    return result.Return;
}
