// A run of the helper program: started with a pipe as its standard output and nothing else of
// this process, no window, the caller's current directory and environment; read until it
// ends, for at most TIME_BOUND_SECONDS and kMaxAnswerFrameBytes, and ended when it goes past
// either.
#pragma once

#include <wchar.h>

#include "helper_run.h"

// PROGRAM is the helper's full path. The run's output is the caller's to free with FreeHelperRun.
HelperRun RunHelper(const wchar_t* program, unsigned timeBoundSeconds);

void FreeHelperRun(HelperRun* run);
