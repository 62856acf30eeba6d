// Reads a stream line by line through a buffer of its own, skipping a line past the bound without
// storing it.
#include "bounded_lines.h"

#include <cstring>

namespace {

const size_t kChunk = 1 << 16;

// False at the end of the stream or when it fails.
bool Refill(BoundedLines& lines) {
    lines.Stream->read(lines.Buffer.data(), (std::streamsize)lines.Buffer.size());
    lines.Begin = 0;
    lines.End = (size_t)lines.Stream->gcount();
    return lines.End > 0;
}

}  // namespace

BoundedLines StartBoundedLines(std::istream& stream, size_t limit) {
    BoundedLines lines;
    // Only a pointer is kept, so the stream must outlive the reader.
    lines.Stream = &stream;
    lines.Limit = limit;
    lines.Buffer.resize(kChunk);
    return lines;
}

LineRead ReadBoundedLine(BoundedLines& lines, std::string* line) {
    line->clear();
    bool tooLong = false, readAny = false;
    for (;;) {
        if (lines.Begin == lines.End && !Refill(lines)) {
            if (lines.Stream->bad()) return LineRead::Failed;
            if (!readAny) return LineRead::End;
            break;  // a last line without a line break
        }
        readAny = true;
        const char* begin = lines.Buffer.data() + lines.Begin;
        size_t available = lines.End - lines.Begin;
        const char* newline = static_cast<const char*>(std::memchr(begin, '\n', available));
        size_t length = newline != nullptr ? (size_t)(newline - begin) : available;
        // With a limit of 5, "hello" plus CR is kept as 6 bytes and passes once the CR is removed;
        // six letters stay at 6 and are TooLong.
        if (!tooLong && line->size() + length <= lines.Limit + 1) line->append(begin, length);  // +1: a CR
        else tooLong = true;
        lines.Begin += length + (newline != nullptr ? 1 : 0);
        if (newline != nullptr) break;
    }
    if (!tooLong && !line->empty() && line->back() == '\r') line->pop_back();
    if (tooLong || line->size() > lines.Limit) {
        line->clear();
        return LineRead::TooLong;
    }
    return LineRead::Line;
}
