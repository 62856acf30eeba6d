// One grading by the 32-bit host: vorn-host.exe in the host folder beside this library.
#pragma once

#include <string>

#include "answer_frame.h"

// The host's answer; false, with why (one line) in *why, when there is none.
bool GradeThroughHost(HostAnswer* answer, std::string* why);
