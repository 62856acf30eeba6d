// What a leak would make grow in this process, for the endurance program: private memory,
// handles, GDI and USER objects, windows and loaded modules. A figure the platform reports is
// used only once it has been seen to move: before the run one more of what it counts is made
// (a megabyte of private memory, an event, a brush, a menu), and a figure that does not rise
// with it could not rise with a leak either, so it is said to be not measured, never taken to
// have held. Wine reports no private usage, handle count or GDI and USER objects. The private
// memory and the handles are also counted directly (from the address space, by probing handle
// values), and so are windows.
//
// Measuring Wine's process from outside (its Linux process's anonymous memory) would not do:
// Wine's own Unix side grows by some 15 KB for each Direct3D 9 and DirectDraw object made and
// released, without the library (a program that only makes and releases them shows it), and
// that growth would be charged to the library.
#pragma once

#include <windows.h>

#include <set>
#include <string>

struct ProcessCounters {
    unsigned long long PrivateUsage;      // GetProcessMemoryInfo
    unsigned long long CommittedPrivate;  // VirtualQuery over the address space
    unsigned long long Handles;           // GetProcessHandleCount
    unsigned long long OpenHandles;       // handle values that GetHandleInformation accepts
    unsigned long long GdiObjects;        // GetGuiResources
    unsigned long long UserObjects;       // GetGuiResources
    unsigned long long Windows;           // windows of this process, top-level, child and message-only
    unsigned long long Modules;           // Toolhelp module list
};

typedef BOOL(WINAPI* GetProcessMemoryInfoFn)(HANDLE process, void* counters, DWORD size);

// Where the platform's figures can be read, found once before the run.
struct Counting {
    GetProcessMemoryInfoFn GetMemoryInfo;
    bool PrivateUsage, Handles, GdiObjects, UserObjects;  // the platform's figure moves
};

// False, said on standard error, when the figures cannot be read at all.
bool StartCounting(Counting* counting);

bool ReadCounters(const Counting& counting, ProcessCounters* counters);

// Prints each figure after the first call and at the end; true when a measured one grew past
// its margin. The names of the figures not measured go to *notMeasured, comma-separated.
bool AnyGrowth(const Counting& counting, const ProcessCounters& first, const ProcessCounters& last,
               std::string* notMeasured);

typedef std::set<std::string> ModuleSet;

ModuleSet LoadedModules();
