// Writes the helper's answer as one frame and reads a frame back, refusing any that is not exactly
// one whole answer.
#include "answer_frame.h"

#include <string.h>

namespace {

const char kMagic[8] = {'V', 'O', 'R', 'N', 'H', 'O', 'S', 'T'};
const uint32_t kGraded = 1;
const uint32_t kFailed = 2;

// Shifting byte by byte makes the layout independent of the machine's byte order and of the
// alignment of out. With 2 bytes, 0x1234 is stored as 34 12.
void PutLittleEndian(char* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = (char)((value >> (8 * i)) & 0xFF);
}

uint32_t GetLittleEndian(const char* in, int bytes) {
    uint32_t value = 0;
    // Without the cast through unsigned char, a byte from 0x80 up could be sign-extended and set
    // all the higher bits of the value.
    for (int i = 0; i < bytes; ++i) value |= (uint32_t)(unsigned char)in[i] << (8 * i);
    return value;
}

// Tab and line ends count as control characters; bytes from 0x80 up do not, so text in an ANSI
// code page passes.
bool IsControl(char c) { return (unsigned char)c < 0x20 || c == 0x7F; }

size_t BodyBound(bool graded) { return graded ? kMaxAnswerCommentaryBytes : kMaxAnswerFailureBytes; }

}  // namespace

HelperAnswer GradedAnswer(int32_t result, uint16_t dx9Level, uint16_t dx11Level, const char* commentary, size_t bytes) {
    HelperAnswer answer = {true, result, dx9Level, dx11Level, commentary, bytes};
    return answer;
}

HelperAnswer FailedAnswer(const char* why) {
    HelperAnswer answer = {false, 0, 0, 0, why, strlen(why)};
    return answer;
}

// A failure text of 3000 bytes gives 24 + 1024 = 1048.
size_t AnswerFrameBytes(const HelperAnswer& answer) {
    size_t bound = BodyBound(answer.Graded);
    return kAnswerHeaderBytes + (answer.BodyBytes < bound ? answer.BodyBytes : bound);
}

void WriteAnswerFrame(const HelperAnswer& answer, char* frame) {
    // Taken from the same function that sizes the caller's buffer, so the copy and the length
    // field agree with it even when the body is cut.
    size_t body = AnswerFrameBytes(answer) - kAnswerHeaderBytes;
    memcpy(frame, kMagic, sizeof kMagic);
    PutLittleEndian(frame + 8, answer.Graded ? kGraded : kFailed, 4);
    PutLittleEndian(frame + 12, answer.Graded ? (uint32_t)answer.Return : 0, 4);
    PutLittleEndian(frame + 16, answer.Graded ? answer.Dx9Level : 0, 2);
    PutLittleEndian(frame + 18, answer.Graded ? answer.Dx11Level : 0, 2);
    PutLittleEndian(frame + 20, (uint32_t)body, 4);
    memcpy(frame + kAnswerHeaderBytes, answer.Body, body);
    // Changes only the copy in the frame, not answer.Body; ReadAnswerFrame would refuse the
    // control characters.
    if (!answer.Graded)
        for (size_t i = 0; i < body; ++i)
            if (IsControl(frame[kAnswerHeaderBytes + i])) frame[kAnswerHeaderBytes + i] = ' ';
}

bool HoldsWholeAnswerFrame(const char* bytes, size_t size) {
    // The size test must come first: it guards the read of the length field and keeps the unsigned
    // subtraction from wrapping. Kind and bounds are left to ReadAnswerFrame.
    return size >= kAnswerHeaderBytes && memcmp(bytes, kMagic, sizeof kMagic) == 0 &&
           size - kAnswerHeaderBytes >= GetLittleEndian(bytes + 20, 4);
}

// *answer is written only on success.
bool ReadAnswerFrame(const char* bytes, size_t size, HelperAnswer* answer, Reason* what) {
    if (size == 0) {
        SayReason(what, "no answer");
        return false;
    }
    // Compares no more bytes than there are: "abc" is refused here, while "VOR" goes on to be
    // reported as a cut header.
    if (memcmp(bytes, kMagic, size < sizeof kMagic ? size : sizeof kMagic) != 0) {
        SayReason(what, "the answer does not start as one");
        return false;
    }
    if (size < kAnswerHeaderBytes) {
        SayReason(what, "the answer ends within its header");
        return false;
    }
    uint32_t kind = GetLittleEndian(bytes + 8, 4);
    int32_t result = (int32_t)GetLittleEndian(bytes + 12, 4);
    uint32_t length = GetLittleEndian(bytes + 20, 4);
    if (kind != kGraded && kind != kFailed) {
        SayReason(what, "the answer is of unknown kind %u", (unsigned)kind);
        return false;
    }
    // The bound depends on the kind, so an unknown kind has to be refused before this.
    size_t bound = BodyBound(kind == kGraded);
    if (length > bound) {
        SayReason(what, "the answer says its %s is %u bytes long, more than %u",
                  kind == kGraded ? "commentary" : "failure", (unsigned)length, (unsigned)bound);
        return false;
    }
    size_t have = size - kAnswerHeaderBytes;
    // Extra bytes are refused as well as missing ones: a stated length of 10 with 12 bytes after
    // the header fails.
    if (have != length) {
        SayReason(what, "the answer has %u bytes after its header, not the %u it says", (unsigned)have,
                  (unsigned)length);
        return false;
    }
    const char* body = bytes + kAnswerHeaderBytes;
    if (kind == kGraded) {
        if (result != 0 && result != 1 && result != 3) {
            SayReason(what, "the answer's return code is %d, not 0, 1 or 3", (int)result);
            return false;
        }
        *answer = GradedAnswer(result, (uint16_t)GetLittleEndian(bytes + 16, 2), (uint16_t)GetLittleEndian(bytes + 18, 2),
                               body, length);
        return true;
    }
    for (size_t i = 0; i < length; ++i)
        if (IsControl(body[i])) {
            SayReason(what, "the answer's failure holds a control character");
            return false;
        }
    // Filled in directly because FailedAnswer uses strlen, and this body has no terminating zero.
    HelperAnswer failed = {false, 0, 0, 0, body, length};
    *answer = failed;
    return true;
}
