// Reading registry values of HKEY_LOCAL_MACHINE, read-only and bounded.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform.h"

// Opens a key under HKEY_LOCAL_MACHINE for reading values only; NULL when it cannot be
// opened. Grading never creates a key, even in a game that runs with administrator rights.
HKEY OpenMachineKeyForReading(const char* path);

// Registry reads under an open key. A value that cannot be read yields 0 or an empty
// text, never what a failing call may have left in the buffer, and false, so that a value
// that is missing can be told from one that holds 0.

// Up to 4 bytes of the value, whatever its type, as a little-endian integer.
bool ReadRegistryDword(HKEY key, const char* name, uint32_t* value);

// The value's bytes, whatever its type, as a text of at most `size` - 1 characters,
// always terminated; a longer value is cut to its first `size` - 1 characters.
bool ReadRegistryText(HKEY key, const char* name, char* text, size_t size);

// The whole value in a buffer of its own size, which the caller frees with free().
// Returns NULL when there is nothing to read; `length` receives the bytes read.
unsigned char* ReadRegistryBytes(HKEY key, const char* name, DWORD* length);
