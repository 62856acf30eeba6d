// The one header that gives the library its platform.
// On Windows it is the real SDK; on the host build it is our own declarations of exactly
// what the library calls, answered by the simulated PC in sim/.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <d3d9.h>
#include <ddraw.h>
#else
#include "host_win32.h"
#endif

#include "nvapi_interface.h"
#include "output.h"
