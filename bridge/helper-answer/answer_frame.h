// The answer of vorn-host.exe, the 32-bit grading the 64-bit Vorn.dll runs in a process of its
// own: one frame on its standard output, written whole before it exits. The helper writes it, the
// 64-bit library reads it, and a frame that is not exactly one whole answer is refused. Plain
// records over bytes, without the C++ library: a DLL that a game loads and frees again must not
// leave that library's allocations behind in the game's process.
//
// A frame is a header of 24 bytes, integers little-endian, then a body:
//   0   "VORNHOST"  8 bytes
//   8   kind        uint32: 1 graded (the body is the commentary), 2 failed (the body says why)
//   12  return      int32: VornLV's return code (0, 1 or 3); 0 when failed
//   16  DX9C level  uint16; 0 when failed
//   18  DX11 level  uint16; 0 when failed
//   20  length      uint32: the body's length in bytes
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "reason.h"

// The commentary is a few KiB; a helper that says more is broken.
const size_t kMaxAnswerCommentaryBytes = 4 * 1024 * 1024;
// Why a helper could not grade: one line of text.
const size_t kMaxAnswerFailureBytes = 1024;
const size_t kAnswerHeaderBytes = 24;
// No whole frame is longer: a reader can stop reading past it.
const size_t kMaxAnswerFrameBytes = kAnswerHeaderBytes + kMaxAnswerCommentaryBytes;

struct HelperAnswer {
    bool Graded;  // false: the helper could not call VornLV; the body says why
    int32_t Return;
    uint16_t Dx9Level;
    uint16_t Dx11Level;
    // Graded: the bytes VornLV printed, its line ends as LF; else why it could not grade. Not
    // owned: the writer's bytes, or the frame's the answer was read from.
    const char* Body;
    size_t BodyBytes;
};

HelperAnswer GradedAnswer(int32_t result, uint16_t dx9Level, uint16_t dx11Level, const char* commentary, size_t bytes);
HelperAnswer FailedAnswer(const char* why);

// How long the frame of ANSWER is: its body is cut to the bound of its kind.
size_t AnswerFrameBytes(const HelperAnswer& answer);

// Writes the frame of ANSWER, AnswerFrameBytes(answer) long, to FRAME. A failure's control
// characters become spaces, so that what is written can always be read.
void WriteAnswerFrame(const HelperAnswer& answer, char* frame);

// The answer in the SIZE bytes at BYTES, all that a helper wrote; its body points into them.
// False, with what is wrong in *what, unless they are exactly one whole frame within the
// bounds, of a known kind, with a return code of 0, 1 or 3 and a failure's text on one line.
bool ReadAnswerFrame(const char* bytes, size_t size, HelperAnswer* answer, Reason* what);

// Whether the first SIZE bytes a helper wrote already hold a whole frame (the helper may still
// be running): a header and as many bytes after it as it says, or more.
bool HoldsWholeAnswerFrame(const char* bytes, size_t size);
