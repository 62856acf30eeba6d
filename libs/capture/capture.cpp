// Captures this PC: asks every probe for its raw answers, in one guarded call as a grading makes.
#include "capture.h"

#include <string.h>

#include "guest/call_lock.h"
#include "guest/floating_point_state.h"
#include "platform.h"
#include "probes/system_library.h"

PcAnswers CaptureThisPc() {
    FloatingPointState callerState = SaveFloatingPointState();
    EnterGradingCall();
    PcAnswers answers;
    memset(&answers, 0, sizeof answers);
    // As in a grading call: one reference for the whole capture keeps the runtime from being
    // loaded and initialised anew for every question.
    HMODULE direct3dForTheCapture = LoadSystemLibrary("d3d9.dll");
    AskAdapterIdentifier(&answers.Identifier);
    MeasureAdapterVideoMemory(&answers.VideoMemory);
    AskNvidiaDriver(&answers.Nvidia);
    AskEveryGinfCommand(&answers.Ginf);
    AskProcessor(&answers.Processor);
    ReadWindowsVersionValues(&answers.Version, VersionTextReading::Always);
    answers.VersionExMajor = AskVersionExMajor();
    AskIsWow64Process(&answers.Wow64);
    if (direct3dForTheCapture != NULL) FreeLibrary(direct3dForTheCapture);
    LeaveGradingCall();
    RestoreFloatingPointState(callerState);
    return answers;
}
