// Turns what was seen of one run of the helper into its answer or the line that says why there is
// none.
#include "helper_run.h"

#include <stdio.h>

namespace {

// Exit codes from 0xC0000000 on are the system's status codes of an unhandled exception or
// of a process that failed to start (a DLL it needs is missing, say).
const uint32_t kFirstErrorStatus = 0xC0000000u;

struct HowItEnded {
    char Text[64];
};

HowItEnded HowItEndedOf(const HelperRun& run) {
    HowItEnded how;
    if (!run.Exited)
        snprintf(how.Text, sizeof how.Text, "ended");
    else if (run.ExitCode >= kFirstErrorStatus)
        snprintf(how.Text, sizeof how.Text, "ended with status 0x%08X", (unsigned)run.ExitCode);
    else
        snprintf(how.Text, sizeof how.Text, "ended with exit code %u", (unsigned)run.ExitCode);
    return how;
}

}  // namespace

bool AnswerOfHelperRun(const HelperRun& run, const char* program, unsigned timeBoundSeconds, HelperAnswer* answer,
                     Reason* why) {
    if (!run.Started) {
        SayReason(why, "cannot run %s (error %u)", program, (unsigned)run.StartError);
        return false;
    }
    Reason what;
    if (!run.TooLong && ReadAnswerFrame(run.Output, run.OutputBytes, answer, &what)) {
        if (answer->Graded) return true;
        SayReason(why, "the 32-bit grading failed: %.*s", (int)answer->BodyBytes, answer->Body);
        return false;
    }
    if (run.TooLong) {
        SayReason(why, "the 32-bit grading wrote more than %u MiB, which is no answer; ended",
                  (unsigned)(kMaxAnswerCommentaryBytes >> 20));
    } else if (run.TimedOut) {
        SayReason(why, "the 32-bit grading gave no answer within %u s; ended", timeBoundSeconds);
    } else if (run.OutputBytes == 0) {
        SayReason(why, "the 32-bit grading %s without an answer", HowItEndedOf(run).Text);
    } else {
        SayReason(why, "the 32-bit grading %s and its answer is unreadable: %s", HowItEndedOf(run).Text, what.Text);
    }
    return false;
}
