// Grades this PC: runs the four scorers in turn, guarded for the game's process, and takes each
// tier's level from its scores.
#include "entry/grading.h"

#include <string.h>

#include "guest/call_lock.h"
#include "guest/floating_point_state.h"
#include "platform.h"
#include "probes/os_version.h"
#include "probes/system_library.h"
#include "scoring/score_arithmetic.h"
#include "scoring/scores.h"

namespace {

// The DX11 tier is skipped on Windows XP and Server 2003. A failing version call reads as
// major version 0, which grades both tiers, as the registry-based scorers then also do.
bool PlatformIsMajorVersionFive() { return AskVersionExMajor() == 5; }

GradingResult RunScorers() {
    GradingResult result;
    memset(&result, 0, sizeof result);
    // Direct3D 9 is asked up to six times in one call, each probe loading and freeing d3d9.dll.
    // Holding one reference for the length of the call keeps the runtime from being loaded and
    // initialised anew for every question; nothing is held once the call returns.
    HMODULE direct3dForTheCall = LoadSystemLibrary("d3d9.dll");

    GraphicsScore dx9Graphics = ScoreDx9Graphics();
    result.Dx9Graphics = dx9Graphics.Score;
    result.Dx9Route = dx9Graphics.Route;
    VornPrint("DX9C显卡评分:%d\n\n", result.Dx9Graphics);
    result.Dx9System = ScoreDx9System();
    VornPrint("CPU,内存,系统评分:%d\n\n", result.Dx9System);
    result.Dx9Level = Smaller(result.Dx9Graphics, result.Dx9System);

    result.Return = 3;
    if (result.Dx9Level == 0) {
        result.Return = 0;
    } else if (PlatformIsMajorVersionFive()) {
        result.Return = 1;
    } else {
        result.Dx11Graded = true;
        GraphicsScore dx11Graphics = ScoreDx11Graphics();
        result.Dx11Graphics = dx11Graphics.Score;
        result.Dx11Route = dx11Graphics.Route;
        VornPrint("DX11显卡评分:%d\n\n", result.Dx11Graphics);
        result.Dx11System = ScoreDx11System();
        VornPrint("CPU,内存,系统评分:%d\n\n", result.Dx11System);
        result.Dx11Level = Smaller(result.Dx11Graphics, result.Dx11System);
    }
    if (direct3dForTheCall != NULL) FreeLibrary(direct3dForTheCall);
    VornFlushOutput();
    return result;
}

}  // namespace

// Calls from several threads run one after another, each as if it were alone.
GradingResult GradeThisPc() {
    FloatingPointState callerState = SaveFloatingPointState();
    EnterGradingCall();
    GradingResult result = RunScorers();
    LeaveGradingCall();
    RestoreFloatingPointState(callerState);
    return result;
}
