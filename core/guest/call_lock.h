#pragma once

// One grading call runs at a time in the process: the AMD probe's driver channel is
// process-wide, so an overlapping call would release the objects another call still uses.
// The lock needs no set-up and holds no resource, so loading and unloading the library stay
// free of work.
void EnterGradingCall();
void LeaveGradingCall();
