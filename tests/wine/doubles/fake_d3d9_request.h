// The driver's side of the GINF channel in the Direct3D 9 double: the memory of the channel's
// surface, and the answer to the request block found there when the surface is unlocked.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#include "fake_d3d9_answers.h"

// The request block is 32 bytes; the surface's memory is larger, so that a write beyond the
// block shows.
const size_t kFakeGinfRequestBytes = 32;

struct FakeGinfMemory {
    alignas(16) unsigned char Bytes[64];
    HRESULT LockResult;           // of the last lock
    uint32_t FirstOutputAddress;  // named by the surface's first request
};

// Fills the memory with a pattern before a lock hands it out, so that what is written shows.
void ClearFakeGinfMemory(FakeGinfMemory* memory);

// Reads the block at the start of the memory as the driver does, answers at the addresses it
// names from `answers` (a command they do not give fails with E_FAIL, no answer), and traces
// the request: its command, magic and sizes, what the input address points at, the slots, and
// whether anything beside the block was written.
void AnswerFakeGinfRequest(FakeGinfMemory* memory, const FakeD3d9Answers& answers);
