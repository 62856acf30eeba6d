/*
 * Turns the record of one host run into an answer or a one-line reason. A run that never started
 * is settled first, then the output is parsed, and only when that gives no answer do the flags and
 * exit code choose the wording.
 */
#include "host_run.h"

#include <stdio.h>

namespace {

// Exit codes from 0xC0000000 on are the system's status codes of an unhandled exception or
// of a process that failed to start (a DLL it needs is missing, say).
const uint32_t kFirstErrorStatus = 0xC0000000u;

std::string Hex(uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, "0x%08X", (unsigned)value);
    return text;
}

// ExitCode is used only when Exited is set.
std::string HowItEnded(const HostRun& run) {
    if (!run.Exited) return "ended";
    if (run.ExitCode >= kFirstErrorStatus) return "ended with status " + Hex(run.ExitCode);
    return "ended with exit code " + std::to_string(run.ExitCode);
}

}  // namespace

bool AnswerOfHostRun(const HostRun& run, const std::string& program, unsigned timeBoundSeconds, HostAnswer* answer,
                     std::string* why) {
    if (!run.Started) {
        *why = "cannot run " + program + " (error " + std::to_string(run.StartError) + ")";
        return false;
    }
    std::string what;
    // Parsing comes before TimedOut is looked at, so a whole answer counts even after a timeout or
    // a bad exit code.
    if (!run.TooLong && ReadAnswerFrame(run.Output, answer, &what)) {
        // A failed answer still fills *answer, although the result is false.
        if (answer->Graded) return true;
        *why = "the 32-bit grading failed: " + answer->Failure;
        return false;
    }
    if (run.TooLong) {
        *why = "the 32-bit grading wrote more than " + std::to_string(kMaxAnswerCommentaryBytes >> 20) +
               " MiB, which is no answer; ended";
    } else if (run.TimedOut) {
        *why = "the 32-bit grading gave no answer within " + std::to_string(timeBoundSeconds) + " s; ended";
    } else if (run.Output.empty()) {
        *why = "the 32-bit grading " + HowItEnded(run) + " without an answer";
    } else {
        *why = "the 32-bit grading " + HowItEnded(run) + " and its answer is unreadable: " + what;
    }
    return false;
}
