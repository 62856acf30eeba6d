// The commentary of the library in English, for support staff who read a player's report.
//
//     std::string english = commentary::ExplainCommentary(commentary);
//
// takes the commentary as the player sends it, GBK or UTF-8, with CRLF, LF or lone CR line breaks,
// and gives back UTF-8 English, one line for each line of commentary.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace commentary {

// Longest line that is read; a longer one is passed through marked.
const size_t kMaxLineBytes = 64 * 1024;

// Starts each line that could not be read; the line follows as it was sent, in UTF-8.
const char kUnreadMarker[] = "?? ";

enum class LineReading {
    Read,
    UnknownText,  // not a run of the library's texts
    TooLong,      // longer than kMaxLineBytes
};

struct ExplainedLine {
    LineReading Reading;
    std::string Text;  // UTF-8, without a line break: the English line, or the line as sent
};

struct Explanation {
    std::vector<ExplainedLine> Lines;
    bool EndsWithLineBreak = false;
};

// The lines of `commentary`, each read on its own. The whole decides the encoding: UTF-8
// when all of it is valid UTF-8 (after a byte order mark, which is dropped), GBK otherwise;
// a line that only the other encoding makes readable is read in that one.
Explanation ExplainLines(const std::string& commentary);

// The lines joined by LF, each unread one behind kUnreadMarker.
std::string Render(const Explanation& explanation);

std::string ExplainCommentary(const std::string& gbkOrUtf8);

}  // namespace commentary
