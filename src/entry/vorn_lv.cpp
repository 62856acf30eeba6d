#include "vorn.h"

#include <string.h>

#include "guest/call_lock.h"
#include "guest/floating_point_state.h"
#include "platform.h"
#include "probes/system_library.h"
#include "scoring/scores.h"

namespace {

uint16_t Smaller(uint16_t a, uint16_t b) { return a < b ? a : b; }

// The DX11 tier is skipped on Windows XP and Server 2003. A failing version call reads as
// major version 0, which grades both tiers, as the registry-based scorers then also do.
bool PlatformIsMajorVersionFive() {
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    return version.dwMajorVersion == 5;
}

int GradeThisPc(unsigned short* dx9Level, unsigned short* dx11Level) {
    *dx9Level = 0;
    *dx11Level = 0;
    // Direct3D 9 is asked up to six times in one call, each probe loading and freeing d3d9.dll.
    // Holding one reference for the length of the call keeps the runtime from being loaded and
    // initialised anew for every question; nothing is held once the call returns.
    HMODULE direct3dForTheCall = LoadSystemLibrary("d3d9.dll");

    uint16_t dx9Graphics = ScoreDx9Graphics();
    VornPrint("DX9C显卡评分:%d\n\n", dx9Graphics);
    uint16_t dx9System = ScoreDx9System();
    VornPrint("CPU,内存,系统评分:%d\n\n", dx9System);
    *dx9Level = Smaller(dx9Graphics, dx9System);

    int result = 3;
    if (*dx9Level == 0) {
        result = 0;
    } else if (PlatformIsMajorVersionFive()) {
        result = 1;
    } else {
        uint16_t dx11Graphics = ScoreDx11Graphics();
        VornPrint("DX11显卡评分:%d\n\n", dx11Graphics);
        uint16_t dx11System = ScoreDx11System();
        VornPrint("CPU,内存,系统评分:%d\n\n", dx11System);
        *dx11Level = Smaller(dx11Graphics, dx11System);
    }
    if (direct3dForTheCall != NULL) FreeLibrary(direct3dForTheCall);
    VornFlushOutput();
    return result;
}

}  // namespace

// The game's thread gets back its floating-point settings, and calls from several threads
// run one after another, each as if it were alone.
extern "C" int VORN_CALL VornLV(unsigned short* dx9Level, unsigned short* dx11Level) {
    FloatingPointState callerState = SaveFloatingPointState();
    EnterGradingCall();
    int result = GradeThisPc(dx9Level, dx11Level);
    LeaveGradingCall();
    RestoreFloatingPointState(callerState);
    return result;
}
