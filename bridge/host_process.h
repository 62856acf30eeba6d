// A run of the host program: started with a pipe as its standard output and nothing else of
// this process, no window, the caller's current directory and environment; read until it
// ends, for at most TIME_BOUND_SECONDS and kMaxAnswerFrameBytes, and ended when it goes past
// either.
#pragma once

#include <string>

#include "host_run.h"

HostRun RunHost(const std::wstring& program, unsigned timeBoundSeconds);
