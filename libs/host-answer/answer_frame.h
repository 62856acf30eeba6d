// The answer of vorn-host.exe, the 32-bit grading the 64-bit Vorn.dll runs in a process of its
// own: one frame on its standard output, written whole before it exits. The host writes it, the
// 64-bit library reads it, and a frame that is not exactly one whole answer is refused.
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

#include <string>

// The commentary is a few KiB; a host that says more is broken.
const size_t kMaxAnswerCommentaryBytes = 4 * 1024 * 1024;
// Why a host could not grade: one line of text.
const size_t kMaxAnswerFailureBytes = 1024;
const size_t kAnswerHeaderBytes = 24;
// No whole frame is longer: a reader can stop reading past it.
const size_t kMaxAnswerFrameBytes = kAnswerHeaderBytes + kMaxAnswerCommentaryBytes;

struct HostAnswer {
    bool Graded;  // false: the host could not call VornLV; Failure says why
    int32_t Return;
    uint16_t Dx9Level;
    uint16_t Dx11Level;
    std::string Commentary;  // the bytes VornLV printed, its line ends as LF
    std::string Failure;
};

HostAnswer GradedAnswer(int32_t result, uint16_t dx9Level, uint16_t dx11Level, const std::string& commentary);
HostAnswer FailedAnswer(const std::string& why);

// The frame of an answer. A commentary or failure longer than its bound is cut to it, and a
// failure's control characters become spaces, so that what is written can always be read.
std::string WriteAnswerFrame(const HostAnswer& answer);

// The answer in BYTES, all that a host wrote. False, with what is wrong in *what, unless BYTES
// are exactly one whole frame within the bounds, of a known kind, with a return code of 0, 1
// or 3 and a failure's text on one line.
bool ReadAnswerFrame(const std::string& bytes, HostAnswer* answer, std::string* what);

// Whether BYTES, the first a host wrote, already hold a whole frame (the host may still be
// running): its header and as many bytes as it says, or more.
bool HoldsWholeAnswerFrame(const std::string& bytes);
