// Everything vorn-fleet's parent and its workers send each other, in one format. A frame is
// its length in four bytes and then that many bytes. A record (a task, an answer) is fields
// one after another: numbers, four bytes each, and byte strings, each a frame. A batch is a
// record of records, each a byte string, and a pipe carries batches, each a frame.
//
// Numbers and lengths are in this machine's byte order: both ends are the same program. No
// reader takes a frame before it has wholly arrived, nor a length past kMaxFrameBytes, so
// neither a worker that dies in the middle of a frame nor damaged bytes can make one read
// past its input or hold more than the bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A batch carries at most 256 KiB of tasks and one more (a profile or a line of at most
// 1 MiB), its answers a few times that and a commentary of some KiB a PC: a longer frame is
// damage, never a batch.
constexpr size_t kMaxFrameBytes = 64u << 20;

void PutNumber(std::string* record, uint32_t number);
// Writes all of `data` to a blocking descriptor; false when it cannot (a reader gone).
bool WriteAll(int fd, const char* data, size_t size);
void PutBytes(std::string* record, std::string_view bytes);

// The fields of a record, in the order they were put. Once a field runs past the end of the
// record, that read and every later one fail.
class WireReader {
public:
    explicit WireReader(std::string_view record) : rest_(record) {}

    bool Number(uint32_t* number);
    // `bytes` points into the record.
    bool Bytes(std::string_view* bytes);
    bool Bytes(std::string* bytes);
    // Every field read and none damaged.
    bool AtEnd() const { return !damaged_ && rest_.empty(); }

private:
    bool Damage();

    std::string_view rest_;
    bool damaged_ = false;
};

// Bytes as they arrive from a pipe, handed out a frame at a time.
class FrameInbox {
public:
    enum Taking { Whole, Partial, TooLarge };

    void Add(const char* bytes, size_t size);
    // The next frame's contents, once it has wholly arrived; they stay valid until the next Add.
    Taking Take(std::string_view* frame);
    // No part of a frame is waiting: a pipe that ends now ended between frames.
    bool Empty() const { return taken_ == bytes_.size(); }
    // The frames that have wholly arrived and are not taken yet.
    size_t Arrived() const;

private:
    std::string bytes_;
    size_t taken_ = 0;  // bytes_ before this were handed out
};
