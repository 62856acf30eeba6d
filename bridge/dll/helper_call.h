// One grading by the 32-bit helper: vorn-host.exe in the helper folder beside this library.
#pragma once

#include "answer_frame.h"
#include "helper_process.h"
#include "reason.h"

// Runs the helper into *RUN, which the caller frees with FreeHelperRun. The helper's answer, its
// body in the run's output; false, with why (one line) in *why, when there is none.
bool GradeThroughHelper(HelperRun* run, HelperAnswer* answer, Reason* why);
