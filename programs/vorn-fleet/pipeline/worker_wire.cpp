// The frames and records the parent and its workers send each other, written and read.
#include "pipeline/worker_wire.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

namespace {

const size_t kLengthBytes = sizeof(uint32_t);

// The frame at the start of `bytes`.
FrameInbox::Taking FirstFrame(std::string_view bytes, std::string_view* frame) {
    // Copied out with memcpy, since a frame can start at an address not aligned for a uint32_t.
    uint32_t length;
    if (bytes.size() < kLengthBytes) return FrameInbox::Partial;
    std::memcpy(&length, bytes.data(), kLengthBytes);
    // Tested before the wait for the contents, so an impossible length is reported as soon as its
    // four bytes are in.
    if (length > kMaxFrameBytes) return FrameInbox::TooLarge;
    // The subtraction cannot wrap, as the size was checked above. With a length of 5 and 8 bytes
    // in, 4 < 5 is Partial.
    if (bytes.size() - kLengthBytes < length) return FrameInbox::Partial;
    *frame = bytes.substr(kLengthBytes, length);
    return FrameInbox::Whole;
}

}  // namespace

void PutNumber(std::string* record, uint32_t number) {
    record->append(reinterpret_cast<const char*>(&number), sizeof number);
}

void PutBytes(std::string* record, std::string_view bytes) {
    PutNumber(record, (uint32_t)bytes.size());
    record->append(bytes.data(), bytes.size());
}

// Returns false so that a reader can fail and mark the record in one statement.
bool WireReader::Damage() {
    damaged_ = true;
    return false;
}

bool WireReader::Number(uint32_t* number) {
    if (damaged_ || rest_.size() < sizeof *number) return Damage();
    std::memcpy(number, rest_.data(), sizeof *number);
    rest_.remove_prefix(sizeof *number);
    return true;
}

bool WireReader::Bytes(std::string_view* bytes) {
    // A record is complete when it is read, so a Partial field is damage here and not something to
    // wait for.
    if (damaged_ || FirstFrame(rest_, bytes) != FrameInbox::Whole) return Damage();
    rest_.remove_prefix(kLengthBytes + bytes->size());
    return true;
}

bool WireReader::Bytes(std::string* bytes) {
    std::string_view view;
    if (!Bytes(&view)) return false;
    bytes->assign(view.data(), view.size());
    return true;
}

void FrameInbox::Add(const char* bytes, size_t size) {
    // What was handed out goes first, so that the inbox holds only what is still to be taken.
    bytes_.erase(0, taken_);
    taken_ = 0;
    bytes_.append(bytes, size);
}

FrameInbox::Taking FrameInbox::Take(std::string_view* frame) {
    // Unless a frame is Whole, taken_ stays put, and the next call looks at the same frame again.
    Taking taking = FirstFrame(std::string_view(bytes_).substr(taken_), frame);
    if (taking == Whole) taken_ += kLengthBytes + frame->size();
    return taking;
}

size_t FrameInbox::Arrived() const {
    std::string_view rest = std::string_view(bytes_).substr(taken_), frame;
    size_t frames = 0;
    // Walks a view of its own, so nothing is taken; a partial or too large frame ends the count.
    while (FirstFrame(rest, &frame) == Whole) {
        rest.remove_prefix(kLengthBytes + frame.size());
        ++frames;
    }
    return frames;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could spin without progress.
        if (written <= 0) return false;
        data += written;
        size -= (size_t)written;
    }
    return true;
}
