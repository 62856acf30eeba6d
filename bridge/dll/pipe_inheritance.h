// Starting a program that inherits one handle of this process and no other: the handle list
// of Windows Vista and later, looked up at run time. Windows XP x64 and Server 2003 have none;
// there the program inherits every handle the game has made inheritable, besides ours, and
// ours only while it starts (the caller holds the lock that runs one call at a time).
#pragma once

#include <windows.h>

// Starts PROGRAM with COMMAND_LINE, PIPE as its standard output, no standard input or error,
// no window, this process's environment and current directory. False, with the system's
// error in *error, when it cannot be started.
bool StartInheritingOnly(const wchar_t* program, wchar_t* commandLine, HANDLE pipe, PROCESS_INFORMATION* process,
                         DWORD* error);
