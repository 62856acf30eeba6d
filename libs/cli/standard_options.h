// What every program's command line answers alike: --help and --version.
#pragma once

bool IsHelpAsked(int argc, char** argv);     // the one argument "--help" or "-h"
bool IsVersionAsked(int argc, char** argv);  // the one argument "--version"
// A program of commands (vorn-fleet grade ...): "--help" or "-h" the one argument after the
// command, whatever its name.
bool IsCommandHelpAsked(int argc, char** argv);

// Each prints to standard output and returns the program's exit status: 0, or 2 with a message
// on standard error when standard output could not take it all.
int PrintUsage(const char* program, const char* usage);
int PrintVersion(const char* program);

// The end of a program's output: flushes and closes standard output. False, with errno
// saying why, when any write to it failed; a file system may report a failed write only when
// the file is closed.
bool CloseStandardOutput();

// The same as an exit status: 0, or 2 after "PROGRAM: cannot write to standard output" on
// standard error.
int FinishStandardOutput(const char* program);
