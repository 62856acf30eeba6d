#pragma once

#include "platform.h"

// Loads a DLL of the operating system from the system directory only, never by the search
// order: a copy planted in the game's folder or current directory must not run in the game.
HMODULE LoadSystemLibrary(const char* fileName);
