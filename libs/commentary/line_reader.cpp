// Finds the library's texts on a line of commentary, including those that a line break splits, and
// writes their English in their place.
#include "line_reader.h"

#include <algorithm>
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

std::vector<LinePiece> BuildPieces(Blanks blanks) {
    std::vector<LinePiece> pieces;
    for (size_t i = 0; i < kEnglishTextCount; ++i) {
        std::vector<std::string> chinese = SplitAtLineBreaks(kEnglishTexts[i].Chinese);
        std::vector<std::string> english = SplitAtLineBreaks(kEnglishTexts[i].English);
        if (chinese.size() != english.size()) continue;
        for (size_t k = 0; k < chinese.size(); ++k) {
            // An empty piece is an empty line, or the end of a line that another text began.
            if (chinese[k].empty()) continue;
            pieces.push_back(
                LinePiece{TextPattern(chinese[k], blanks), TextPattern(english[k]), k > 0, k + 1 < chinese.size()});
        }
    }
    return pieces;
}

const std::vector<LinePiece>& Pieces(Blanks blanks) {
    static const std::vector<LinePiece> exact = BuildPieces(Blanks::Exact), loose = BuildPieces(Blanks::Loose);
    return blanks == Blanks::Exact ? exact : loose;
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

namespace {

// The longest line read loosely: a console's line of commentary is some hundred bytes, and the
// readings of every position are kept.
const size_t kMaxLooseLineBytes = 4096;

// The English of the readings with the least cost up to a position of the line, at most two
// different ones.
struct LooseReach {
    bool Reached = false;
    size_t Cost = 0;
    std::vector<std::string> English;
};

// A line copied from a console (its tabs spaces, blanks before it) read with the Loose
// pieces. Its blanks may be a text's or the tab the library prints between two texts, which
// look the same: a reading costs its pieces and the blank runs two of them share, the readings
// that cost least, whose blanks the texts account for best, are taken, and the line is read
// only when they all give the same English, as two would be a guess.
bool ReadLoosely(const std::string& line, std::string* english) {
    english->clear();
    const std::vector<LinePiece>& pieces = Pieces(Blanks::Loose);
    const size_t limit = LengthWithoutTrailingBlanks(line);
    size_t begin = 0;
    while (begin < limit && IsBlank(line[begin])) ++begin;
    if (limit - begin > kMaxLooseLineBytes) return false;
    std::vector<LooseReach> reach(limit + 1);
    reach[begin] = LooseReach{true, 0, {""}};
    std::vector<size_t> ends;
    std::vector<LooseMatch> matches;
    std::string text;
    for (size_t position = begin; position < limit; ++position) {
        if (!reach[position].Reached) continue;
        for (const LinePiece& piece : pieces) {
            if (piece.StartsLine && position != begin) continue;
            int first = piece.Chinese.FirstByte();
            if (first >= 0 && first != ' ' && first != (unsigned char)line[position]) continue;
            piece.Chinese.FindEnds(line, position, limit, &ends, &matches);
            for (size_t k = 0; k < ends.size(); ++k) {
                size_t end = ends[k], cost = reach[position].Cost + 1 + matches[k].Shared;
                if (end == position || (piece.EndsLine && end != limit) || !piece.English.Fill(matches[k].Values, &text))
                    continue;
                LooseReach& at = reach[end];
                if (at.Reached && cost > at.Cost) continue;
                if (!at.Reached || cost < at.Cost) at = LooseReach{true, cost, {}};
                for (const std::string& before : reach[position].English) {
                    std::string reading = before + text;
                    if (at.English.size() < 2 && std::find(at.English.begin(), at.English.end(), reading) == at.English.end())
                        at.English.push_back(reading);
                }
            }
        }
    }
    if (!reach[limit].Reached || reach[limit].English.size() != 1) return false;
    *english = reach[limit].English[0];
    english->resize(LengthWithoutTrailingBlanks(*english));
    return true;
}

// The line as the library printed it.
bool ReadExactly(const std::string& line, std::string* english) {
    english->clear();
    const std::vector<LinePiece>& pieces = Pieces(Blanks::Exact);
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

}  // namespace

bool ReadLine(const std::string& line, std::string* english) {
    return ReadExactly(line, english) || ReadLoosely(line, english);
}

}  // namespace commentary
