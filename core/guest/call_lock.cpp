// The process-wide lock that lets one grading call run at a time.
#include "guest/call_lock.h"

#include "platform.h"

namespace {

volatile LONG g_callInProgress = 0;

}  // namespace

void EnterGradingCall() {
    // A call lasts from tens of milliseconds to seconds, so a waiting thread sleeps between
    // tries; Sleep(1), unlike Sleep(0), also lets a lower-priority holder run.
    while (InterlockedCompareExchange(&g_callInProgress, 1, 0) != 0) Sleep(1);
}

void LeaveGradingCall() { InterlockedExchange(&g_callInProgress, 0); }
