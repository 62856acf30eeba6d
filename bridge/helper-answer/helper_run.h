// What the 64-bit Vorn.dll saw of one run of its 32-bit helper, and what it makes of it: the
// helper's answer, or one line that says why there is none. Plain data, so that every way a run
// can go is tested on the host.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "answer_frame.h"
#include "reason.h"

struct HelperRun {
    bool Started;
    uint32_t StartError;  // the system's error code when it could not be started
    bool TimedOut;        // ended for having run out of time without a whole answer
    bool TooLong;         // ended for writing more than any answer holds
    bool Exited;          // it ended by itself, with ExitCode
    uint32_t ExitCode;
    char* Output;         // what it wrote, up to kMaxAnswerFrameBytes; owned by whoever ran it
    size_t OutputBytes;
};

// The helper's answer, its body in the run's output, when it gave a whole one, even if it did
// not end well afterwards; otherwise false, with why in *why. PROGRAM names the helper,
// TIME_BOUND_SECONDS its time.
bool AnswerOfHelperRun(const HelperRun& run, const char* program, unsigned timeBoundSeconds, HelperAnswer* answer,
                     Reason* why);
