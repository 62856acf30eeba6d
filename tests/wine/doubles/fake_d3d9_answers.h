// What the Direct3D 9 driver double answers: the board of the adapter identity, the results of
// the calls that make and lock the GINF surface, and each GINF command's status and answer.
// The answers file is a few lines of KEY = VALUE ("#" or ";" starts a comment):
//   VendorId = 0x1002                 DeviceId = 0x67df
//   CreateDevice = ok                 (or an HRESULT: a number or one of the names below)
//   CheckDeviceFormat = D3DERR_NOTAVAILABLE
//   CreateOffscreenPlainSurface = ok  LockRect = ok
//   Command3 = S_OK 36                (the status the driver leaves, then the answer it writes;
//                                      without an answer nothing is written to the output)
// Names: ok and S_OK (0), S_FALSE (1), E_FAIL, D3DERR_NOTAVAILABLE, D3DERR_INVALIDCALL,
// D3DERR_OUTOFVIDEOMEMORY. A command that is not given fails with E_FAIL and no answer.
#pragma once

#include <stddef.h>
#include <stdint.h>

const uint32_t kFakeGinfCommands = 7;

struct FakeGinfAnswer {
    bool Given;
    int32_t Status;
    bool Answered;
    uint32_t Answer;
};

struct FakeD3d9Answers {
    uint32_t VendorId;
    uint32_t DeviceId;
    int32_t CreateDevice;
    int32_t CheckDeviceFormat;
    int32_t CreateOffscreenPlainSurface;
    int32_t LockRect;
    FakeGinfAnswer Commands[kFakeGinfCommands];
};

// The most an answers file may hold.
const size_t kMostAnswersBytes = 16 * 1024;
const size_t kMostAnswersLineBytes = 200;

// Reads the text of an answers file called `name`. On bad input returns false and writes
// "NAME:LINE: what is wrong" into `error`.
bool ParseFakeD3d9Answers(const char* name, const char* text, size_t size, FakeD3d9Answers* answers, char* error,
                          size_t errorSize);

// Reads the answers file at `path` (at most kMostAnswersBytes), as ParseFakeD3d9Answers.
bool ReadFakeD3d9Answers(const char* path, FakeD3d9Answers* answers, char* error, size_t errorSize);
