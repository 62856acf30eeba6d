// Lines of a stream, one at a time, none held past a bound: a longer line is skipped to its
// end without being stored, so no input can make a reader hold more than the bound.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

struct BoundedLines {
    std::istream* Stream = nullptr;
    size_t Limit = 0;           // the longest line kept, in bytes, without its line break
    std::vector<char> Buffer;   // read from the stream and not handed out yet: [Begin, End)
    size_t Begin = 0, End = 0;
};

enum class LineRead { Line, TooLong, End, Failed };

BoundedLines StartBoundedLines(std::istream& stream, size_t limit);

// The next line without its "\n" (and without the "\r" of a CRLF line). TooLong: the line
// went past the limit and `line` is empty; Failed: the stream could not be read.
LineRead ReadBoundedLine(BoundedLines& lines, std::string* line);
