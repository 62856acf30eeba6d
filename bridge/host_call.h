// One grading by the 32-bit host: vorn-host.exe in the host folder beside this library.
#pragma once

#include "answer_frame.h"
#include "host_process.h"
#include "reason.h"

// Runs the host into *RUN, which the caller frees with FreeHostRun. The host's answer, its
// body in the run's output; false, with why (one line) in *why, when there is none.
bool GradeThroughHost(HostRun* run, HostAnswer* answer, Reason* why);
