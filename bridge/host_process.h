// A run of the host program: started with a pipe as its standard output and nothing else of
// this process, no window, the caller's current directory and environment; read until it
// ends, for at most TIME_BOUND_SECONDS and kMaxAnswerFrameBytes, and ended when it goes past
// either.
#pragma once

#include <wchar.h>

#include "host_run.h"

// PROGRAM is the host's full path. The run's output is the caller's to free with FreeHostRun.
HostRun RunHost(const wchar_t* program, unsigned timeBoundSeconds);

void FreeHostRun(HostRun* run);
