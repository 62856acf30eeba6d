// What the 64-bit Vorn.dll saw of one run of its 32-bit host, and what it makes of it: the
// host's answer, or one line that says why there is none. Plain data, so that every way a run
// can go is tested on the host.
#pragma once

#include <stdint.h>

#include <string>

#include "answer_frame.h"

struct HostRun {
    bool Started;
    uint32_t StartError;  // the system's error code when it could not be started
    bool TimedOut;        // ended for having run out of time without a whole answer
    bool TooLong;         // ended for writing more than any answer holds
    bool Exited;          // it ended by itself, with ExitCode
    uint32_t ExitCode;
    std::string Output;   // what it wrote, up to kMaxAnswerFrameBytes
};

// The host's answer when it gave a whole one, even if it did not end well afterwards;
// otherwise false, with why in *why. PROGRAM names the host, TIME_BOUND_SECONDS its time.
bool AnswerOfHostRun(const HostRun& run, const std::string& program, unsigned timeBoundSeconds, HostAnswer* answer,
                     std::string* why);
