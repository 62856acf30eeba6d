// VornLV for 64-bit clients. A 64-bit process cannot load the 32-bit Vorn.dll, and the
// grading cannot be made in 64 bits (the AMD driver's channel takes the addresses of a 32-bit
// process), so each call runs the 32-bit grading in a process of its own (helper_call.h) and
// leaves the caller with what the 32-bit library would have left: the same bytes on its
// standard output, the same levels and the same return code.
//
// Like the 32-bit library, this one uses no C++ library: a game may load and free it many
// times, and that library's allocations would stay behind in its process each time.
#include <stdio.h>

#include "guest/call_lock.h"
#include "helper_call.h"
#include "vorn.h"

extern "C" int VORN_CALL VornLV(unsigned short* dx9Level, unsigned short* dx11Level) {
    // A caller that ignores the return code reads 0 for a tier that was not graded.
    *dx9Level = 0;
    *dx11Level = 0;
    // One call at a time, as in the 32-bit library: each commentary stays whole, and no helper
    // inherits the pipe of another call's.
    EnterGradingCall();
    HelperRun run;
    HelperAnswer answer;
    Reason why;
    bool graded = GradeThroughHelper(&run, &answer, &why);
    if (graded) {
        // Through the C runtime's standard output, as the 32-bit library prints, so that the
        // caller's redirection and text mode apply alike.
        fwrite(answer.Body, 1, answer.BodyBytes, stdout);
        *dx9Level = answer.Dx9Level;
        *dx11Level = answer.Dx11Level;
    } else {
        fprintf(stderr, "Vorn.dll: %s\n", why.Text);
    }
    // The commentary comes before the caller's next line, as the 32-bit library's does.
    fflush(stdout);
    int result = graded ? answer.Return : 0;
    FreeHelperRun(&run);
    LeaveGradingCall();
    return result;
}
