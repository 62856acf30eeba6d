// Decodes a player's commentary, splits it into lines and gives each line in English.
#include "explain.h"

#include "line_reader.h"
#include "text_encoding.h"

namespace commentary {

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// The encodings a commentary arrives in: GBK as the library prints it, or UTF-8 when a
// player's program has converted it.
struct Decoding {
    bool Utf8;  // the commentary as a whole

    std::string Decode(const std::string& line, bool asUtf8) const {
        if (asUtf8 || IsAscii(line)) return line;
        return GbkToUtf8(line);
    }
};

ExplainedLine ExplainLine(const std::string& raw, Decoding* decoding) {
    if (raw.size() > kMaxLineBytes) return ExplainedLine{LineReading::TooLong, decoding->Decode(raw, decoding->Utf8)};
    std::string sent = decoding->Decode(raw, decoding->Utf8);
    std::string english;
    if (ReadLine(sent, &english)) return ExplainedLine{LineReading::Read, english};
    // A line pasted from elsewhere may be in the other encoding.
    if (!IsAscii(raw) && (decoding->Utf8 || IsValidUtf8(raw)) &&
        ReadLine(decoding->Decode(raw, !decoding->Utf8), &english))
        return ExplainedLine{LineReading::Read, english};
    return ExplainedLine{LineReading::UnknownText, sent};
}

}  // namespace

Explanation ExplainLines(const std::string& commentary) {
    std::string text = commentary;
    if (text.compare(0, sizeof kByteOrderMark - 1, kByteOrderMark) == 0) text.erase(0, sizeof kByteOrderMark - 1);
    Explanation explanation;
    Decoding decoding{IsValidUtf8(text)};
    size_t start = 0;
    while (start < text.size()) {
        // LF, CRLF or a lone CR, as Windows' text tools end a line.
        size_t lineBreak = text.find_first_of("\r\n", start);
        size_t end = lineBreak == std::string::npos ? text.size() : lineBreak;
        size_t next = lineBreak == std::string::npos ? text.size() : lineBreak + 1;
        if (lineBreak != std::string::npos && text[lineBreak] == '\r' && next < text.size() && text[next] == '\n') ++next;
        explanation.Lines.push_back(ExplainLine(text.substr(start, end - start), &decoding));
        explanation.EndsWithLineBreak = lineBreak != std::string::npos;
        start = next;
    }
    return explanation;
}

std::string Render(const Explanation& explanation) {
    std::string rendered;
    for (size_t i = 0; i < explanation.Lines.size(); ++i) {
        const ExplainedLine& line = explanation.Lines[i];
        if (line.Reading != LineReading::Read) rendered += kUnreadMarker;
        rendered += line.Text;
        if (i + 1 < explanation.Lines.size() || explanation.EndsWithLineBreak) rendered += '\n';
    }
    return rendered;
}

std::string ExplainCommentary(const std::string& gbkOrUtf8) { return Render(ExplainLines(gbkOrUtf8)); }

}  // namespace commentary
