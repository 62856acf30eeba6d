// A printf format string of the library read as a pattern: it recognises the text that the
// format prints within a line and gives back the values it carried, and it writes another
// format (the English one) with those values.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace commentary {

// Longest value a %s may stand for. The library's %s values are names of at most 63 GBK
// bytes, which are at most 189 bytes of UTF-8.
const size_t kMaxStringValueBytes = 256;

// How a pattern's blanks match. Exact: byte for byte. Loose: for a line copied from a console,
// where a tab became spaces and blanks were put before the line: each run of the format's
// blanks matches a whole run of the line's blanks, or none where the line's blanks just before
// (another text's, or those before the line) stand for it; a %s value neither starts nor ends
// with a blank.
enum class Blanks { Exact, Loose };

// A match of a Loose pattern: how many of its blank runs the blanks before stood for, and the
// values of its conversions.
struct LooseMatch {
    size_t Shared;
    std::vector<std::string> Values;
};

class TextPattern {
public:
    // `format` holds no line break; its conversions are %d, %u, %X and %s.
    explicit TextPattern(const std::string& format, Blanks blanks = Blanks::Exact);

    // False when the format has a conversion other than those four, or a lone % at its end.
    bool Valid() const { return valid_; }

    // Every end position at which the pattern, started at `start`, matches `line` (at most
    // `limit` bytes of it are looked at). Where the line ends inside the pattern's trailing
    // spaces and tabs, the match ends at the line's end: players' mail and chat programs
    // drop spaces at the ends of lines. With `loose`, each end's match, in the same order.
    void FindEnds(const std::string& line, size_t start, size_t limit, std::vector<size_t>* ends,
                  std::vector<LooseMatch>* loose = nullptr) const;

    // The values of the conversions when the pattern matches exactly line[start, end), with
    // `limit` as given to FindEnds.
    bool Capture(const std::string& line, size_t start, size_t end, size_t limit,
                 std::vector<std::string>* values) const;

    // The pattern with its conversions replaced by `values`, in order; false when the count
    // or the conversions differ from the pattern's own.
    bool Fill(const std::vector<std::string>& values, std::string* text) const;

    // The byte every match starts with, or -1 when the pattern starts with a conversion.
    int FirstByte() const;

    // The conversion letters in order, e.g. "dds".
    std::string Conversions() const;

private:
    struct Token {
        char Conversion;  // 0 for a literal
        std::string Literal;
    };
    template <typename Found>
    bool Match(const std::string& line, size_t tokenIndex, size_t position, size_t limit,
               std::vector<std::string>* values, size_t shared, const Found& found) const;
    bool RestMayBeEmpty(size_t tokenIndex) const;

    // How far `literal` matches the line from `position`: the line's bytes and the literal's
    // bytes matched; `shared` grows by the blank runs that the blanks before stood for.
    void MatchLiteral(const std::string& literal, const std::string& line, size_t position, size_t limit,
                      size_t* lineMatched, size_t* literalMatched, size_t* shared) const;

    std::vector<Token> tokens_;
    Blanks blanks_;
    bool valid_ = true;
};

}  // namespace commentary
