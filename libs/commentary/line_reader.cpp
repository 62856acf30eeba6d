#include "line_reader.h"

#include <cstddef>
#include <vector>

#include "english_texts.h"
#include "text_pattern.h"

namespace commentary {

namespace {

// The piece of a text between two of its line breaks, with the English piece at the same
// place. A piece that follows a line break of its text starts a line; one that is followed
// by a line break ends one.
struct LinePiece {
    TextPattern Chinese;
    TextPattern English;
    bool StartsLine;
    bool EndsLine;
};

std::vector<LinePiece> BuildPieces() {
    std::vector<LinePiece> pieces;
    for (size_t i = 0; i < kEnglishTextCount; ++i) {
        std::vector<std::string> chinese = SplitAtLineBreaks(kEnglishTexts[i].Chinese);
        std::vector<std::string> english = SplitAtLineBreaks(kEnglishTexts[i].English);
        if (chinese.size() != english.size()) continue;
        for (size_t k = 0; k < chinese.size(); ++k) {
            // An empty piece is an empty line, or the end of a line that another text began.
            if (chinese[k].empty()) continue;
            pieces.push_back(LinePiece{TextPattern(chinese[k]), TextPattern(english[k]), k > 0, k + 1 < chinese.size()});
        }
    }
    return pieces;
}

const std::vector<LinePiece>& Pieces() {
    static const std::vector<LinePiece> pieces = BuildPieces();
    return pieces;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t LengthWithoutTrailingBlanks(const std::string& text) {
    size_t length = text.size();
    while (length > 0 && IsBlank(text[length - 1])) --length;
    return length;
}

// How a position of the line was first reached: the piece that ended there and where it began.
struct Step {
    bool Reached = false;
    size_t From = 0;
    size_t Piece = 0;
};

}  // namespace

std::vector<std::string> SplitAtLineBreaks(const std::string& text) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == '\n')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

bool ReadLine(const std::string& line, std::string* english) {
    english->clear();
    const std::vector<LinePiece>& pieces = Pieces();
    const size_t limit = LengthWithoutTrailingBlanks(line);
    // steps[p]: the line up to p is a run of pieces. Each position is extended once, by every
    // piece, so the work grows with the line's length times the number of pieces.
    std::vector<Step> steps(limit + 1);
    steps[0].Reached = true;
    std::vector<size_t> ends;
    for (size_t position = 0; position < limit && !steps[limit].Reached; ++position) {
        if (!steps[position].Reached) continue;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const LinePiece& piece = pieces[i];
            if (piece.StartsLine && position != 0) continue;
            int first = piece.Chinese.FirstByte();
            if (first >= 0 && first != (unsigned char)line[position]) continue;
            piece.Chinese.FindEnds(line, position, limit, &ends);
            for (size_t end : ends) {
                if (end == position || steps[end].Reached || (piece.EndsLine && end != limit)) continue;
                steps[end].Reached = true;
                steps[end].From = position;
                steps[end].Piece = i;
            }
        }
    }
    if (!steps[limit].Reached) return false;

    std::vector<size_t> boundaries;
    for (size_t position = limit; position != 0; position = steps[position].From) boundaries.push_back(position);
    std::vector<std::string> values;
    std::string text;
    for (size_t k = boundaries.size(); k-- > 0;) {
        size_t end = boundaries[k];
        const Step& step = steps[end];
        const LinePiece& piece = pieces[step.Piece];
        if (!piece.Chinese.Capture(line, step.From, end, limit, &values) || !piece.English.Fill(values, &text))
            return false;
        *english += text;
    }
    english->resize(LengthWithoutTrailingBlanks(*english));
    return true;
}

}  // namespace commentary
