/*
 * Packs a HostAnswer into a header and a body, and parses such bytes back, checking them before an
 * answer is handed out. Writer and reader share the magic, the kind codes and the little-endian
 * helpers, so an offset or width changed on one side must change on the other.
 * HoldsWholeAnswerFrame looks only at sizes, while ReadAnswerFrame decides whether the bytes are
 * an answer.
 */
#include "answer_frame.h"

#include <string.h>

namespace {

const char kMagic[8] = {'V', 'O', 'R', 'N', 'H', 'O', 'S', 'T'};
const uint32_t kGraded = 1;
const uint32_t kFailed = 2;

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += (char)((value >> (8 * i)) & 0xFF);
}

// The caller must know that `in` holds at + bytes bytes, as no bound is checked here.
uint32_t GetLittleEndian(const std::string& in, size_t at, int bytes) {
    uint32_t value = 0;
    // Without the step through unsigned char, a byte of 0x80 or more would be sign-extended where
    // char is signed, and set the higher bits too.
    for (int i = 0; i < bytes; ++i) value |= (uint32_t)(unsigned char)in[at + i] << (8 * i);
    return value;
}

bool IsControl(char c) { return (unsigned char)c < 0x20 || c == 0x7F; }

}  // namespace

HostAnswer GradedAnswer(int32_t result, uint16_t dx9Level, uint16_t dx11Level, const std::string& commentary) {
    HostAnswer answer;
    answer.Graded = true;
    answer.Return = result;
    answer.Dx9Level = dx9Level;
    answer.Dx11Level = dx11Level;
    answer.Commentary = commentary;
    return answer;
}

HostAnswer FailedAnswer(const std::string& why) {
    HostAnswer answer;
    answer.Graded = false;
    answer.Return = 0;
    answer.Dx9Level = 0;
    answer.Dx11Level = 0;
    answer.Failure = why;
    return answer;
}

std::string WriteAnswerFrame(const HostAnswer& answer) {
    std::string body;
    if (answer.Graded) {
        body = answer.Commentary.substr(0, kMaxAnswerCommentaryBytes);
    } else {
        body = answer.Failure.substr(0, kMaxAnswerFailureBytes);
        // Each character is replaced one for one, so the cut above still keeps the body within its
        // bound.
        for (char& c : body)
            if (IsControl(c)) c = ' ';
    }
    std::string frame(kMagic, sizeof kMagic);
    PutLittleEndian(frame, answer.Graded ? kGraded : kFailed, 4);
    PutLittleEndian(frame, answer.Graded ? (uint32_t)answer.Return : 0, 4);
    PutLittleEndian(frame, answer.Graded ? answer.Dx9Level : 0, 2);
    PutLittleEndian(frame, answer.Graded ? answer.Dx11Level : 0, 2);
    PutLittleEndian(frame, (uint32_t)body.size(), 4);
    return frame + body;
}

bool HoldsWholeAnswerFrame(const std::string& bytes) {
    // The size test comes first so that the length field is there to read and the subtraction
    // cannot wrap. With a length of 5, 28 bytes give false and 29 give true.
    return bytes.size() >= kAnswerHeaderBytes && bytes.size() - kAnswerHeaderBytes >= GetLittleEndian(bytes, 20, 4);
}

bool ReadAnswerFrame(const std::string& bytes, HostAnswer* answer, std::string* what) {
    if (bytes.empty()) {
        *what = "no answer";
        return false;
    }
    // The size is tested before memcmp, which reads eight bytes. A short input that matches the
    // magic as far as it goes is told apart as a cut-off answer.
    if (bytes.size() < kAnswerHeaderBytes || memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        *what = bytes.size() < kAnswerHeaderBytes && bytes.compare(0, bytes.size(), kMagic, bytes.size()) == 0
                    ? "the answer ends within its header"
                    : "the answer does not start as one";
        return false;
    }
    uint32_t kind = GetLittleEndian(bytes, 8, 4);
    int32_t result = (int32_t)GetLittleEndian(bytes, 12, 4);
    uint32_t length = GetLittleEndian(bytes, 20, 4);
    if (kind != kGraded && kind != kFailed) {
        *what = "the answer is of unknown kind " + std::to_string(kind);
        return false;
    }
    size_t bound = kind == kGraded ? kMaxAnswerCommentaryBytes : kMaxAnswerFailureBytes;
    if (length > bound) {
        *what = "the answer says its " + std::string(kind == kGraded ? "commentary" : "failure") + " is " +
                std::to_string(length) + " bytes long, more than " + std::to_string(bound);
        return false;
    }
    size_t have = bytes.size() - kAnswerHeaderBytes;
    // Surplus bytes are refused as well as missing ones.
    if (have != length) {
        *what = "the answer has " + std::to_string(have) + " bytes after its header, not the " +
                std::to_string(length) + " it says";
        return false;
    }
    std::string body = bytes.substr(kAnswerHeaderBytes);
    if (kind == kGraded) {
        if (result != 0 && result != 1 && result != 3) {
            *what = "the answer's return code is " + std::to_string(result) + ", not 0, 1 or 3";
            return false;
        }
        *answer = GradedAnswer(result, (uint16_t)GetLittleEndian(bytes, 16, 2), (uint16_t)GetLittleEndian(bytes, 18, 2),
                               body);
        return true;
    }
    // The return code and levels of a failed frame are not looked at; FailedAnswer sets them to 0.
    for (char c : body)
        if (IsControl(c)) {
            *what = "the answer's failure holds a control character";
            return false;
        }
    *answer = FailedAnswer(body);
    return true;
}
