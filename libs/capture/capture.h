// Captures the PC the program runs on through the library's own probes, as a machine
// profile describes it. Grades nothing and prints nothing.
#pragma once

#include "machine.h"
#include "pc_answers.h"

// Asks the platform every question the probes ask, through their own conversations; the
// GINF channel is opened and every command sent whatever the board, and the version text is
// read even where a major version number makes the grading skip it. Like a grading call it
// runs one at a time in the process, opens registry keys for reading only, loads platform
// libraries from the system folder only, releases everything, and gives the calling thread
// its floating-point settings back.
PcAnswers CaptureThisPc();

// The machine a profile would describe for these answers. Where a failing query still left
// an answer that the probe reads without looking at the status, that answer is what is kept.
machine::Machine MachineOfAnswers(const PcAnswers& answers);
