// Matches a printf format string against a line and writes another format with the values it found.
#include "text_pattern.h"

namespace commentary {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool AllBlank(const std::string& text, size_t from) {
    for (size_t i = from; i < text.size(); ++i)
        if (!IsBlank(text[i])) return false;
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpperHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

// Longest text printf writes for a 32-bit value: ten digits, or eight hexadecimal ones.
const size_t kMaxDecimalDigits = 10;
const size_t kMaxHexDigits = 8;

}  // namespace

TextPattern::TextPattern(const std::string& format, Blanks blanks) : blanks_(blanks) {
    std::string literal;
    for (size_t i = 0; i < format.size(); ++i) {
        if (blanks == Blanks::Loose && IsBlank(format[i])) {
            if (literal.empty() || literal.back() != ' ') literal += ' ';
            continue;
        }
        if (format[i] != '%') {
            literal += format[i];
            continue;
        }
        if (i + 1 >= format.size()) {
            valid_ = false;
            break;
        }
        char conversion = format[++i];
        if (conversion == '%') {
            literal += '%';
            continue;
        }
        if (conversion != 'd' && conversion != 'u' && conversion != 'X' && conversion != 's') valid_ = false;
        if (!literal.empty()) tokens_.push_back(Token{0, literal});
        literal.clear();
        tokens_.push_back(Token{conversion, std::string()});
    }
    if (!literal.empty()) tokens_.push_back(Token{0, literal});
}

// Tells whether the tokens from tokenIndex on could have printed nothing but blanks: blank
// literals and %s qualify, while a number always prints at least one digit.
bool TextPattern::RestMayBeEmpty(size_t tokenIndex) const {
    for (size_t i = tokenIndex; i < tokens_.size(); ++i) {
        const Token& token = tokens_[i];
        if (token.Conversion == 0 ? !AllBlank(token.Literal, 0) : token.Conversion != 's') return false;
    }
    return true;
}

// Tries every way the tokens from `tokenIndex` on can match from `position`, calling
// found(end, shared) for each until it returns true; `values` holds the conversions matched so
// far, `shared` counts the spaces of the format that a space before stood for.
template <typename Found>
bool TextPattern::Match(const std::string& line, size_t tokenIndex, size_t position, size_t limit,
                        std::vector<std::string>* values, size_t shared, const Found& found) const {
    if (tokenIndex == tokens_.size()) return found(position, shared);
    const Token& token = tokens_[tokenIndex];
    if (token.Conversion == 0) {
        const std::string& literal = token.Literal;
        size_t lineMatched = 0, matched = 0;
        MatchLiteral(literal, line, position, limit, &lineMatched, &matched, &shared);
        if (matched == literal.size()) return Match(line, tokenIndex + 1, position + lineMatched, limit, values, shared, found);
        // The line ends in the literal's trailing blanks: what is left may only be blank.
        if (position + lineMatched != limit || !AllBlank(literal, matched) || !RestMayBeEmpty(tokenIndex + 1))
            return false;
        size_t before = values->size();
        for (size_t i = tokenIndex + 1; i < tokens_.size(); ++i)
            if (tokens_[i].Conversion != 0) values->push_back(std::string());
        bool stop = found(limit, shared);
        values->resize(before);
        return stop;
    }

    size_t first = position, maxLength;
    if (token.Conversion == 's') {
        maxLength = kMaxStringValueBytes;
    } else {
        if (token.Conversion == 'd' && position < limit && line[position] == '-') ++first;
        maxLength = token.Conversion == 'X' ? kMaxHexDigits : kMaxDecimalDigits;
    }
    size_t available = limit - first;
    if (available > maxLength) available = maxLength;
    size_t shortest = token.Conversion == 's' ? 0 : 1;
    for (size_t length = shortest; length <= available; ++length) {
        size_t end = first + length;
        if (token.Conversion != 's') {
            char digit = line[end - 1];
            if (token.Conversion == 'X' ? !IsUpperHexDigit(digit) : !IsDigit(digit)) break;
        } else if (blanks_ == Blanks::Loose && length > 0 && (IsBlank(line[first]) || IsBlank(line[end - 1]))) {
            if (IsBlank(line[first])) break;
            continue;
        }
        values->push_back(line.substr(position, end - position));
        bool stop = Match(line, tokenIndex + 1, end, limit, values, shared, found);
        values->pop_back();
        if (stop) return true;
    }
    return false;
}

void TextPattern::MatchLiteral(const std::string& literal, const std::string& line, size_t position, size_t limit,
                               size_t* lineMatched, size_t* literalMatched, size_t* shared) const {
    size_t at = position, i = 0;
    for (; i < literal.size(); ++i) {
        if (blanks_ == Blanks::Loose && literal[i] == ' ') {
            if (at < limit && IsBlank(line[at])) {
                while (at < limit && IsBlank(line[at])) ++at;  // the whole run, so that it is read one way
            } else if (at == 0 || IsBlank(line[at - 1])) {
                ++*shared;  // the blanks before stand for this space too
            } else {
                break;
            }
        } else if (at < limit && line[at] == literal[i]) {
            ++at;
        } else {
            break;
        }
    }
    *lineMatched = at - position;
    *literalMatched = i;
}

void TextPattern::FindEnds(const std::string& line, size_t start, size_t limit, std::vector<size_t>* ends,
                           std::vector<LooseMatch>* loose) const {
    ends->clear();
    if (loose != nullptr) loose->clear();
    if (!valid_ || start > limit || limit > line.size()) return;
    std::vector<std::string> values;
    Match(line, 0, start, limit, &values, 0, [&](size_t end, size_t shared) {
        ends->push_back(end);
        if (loose != nullptr) loose->push_back(LooseMatch{shared, values});
        return false;
    });
}

bool TextPattern::Capture(const std::string& line, size_t start, size_t end, size_t limit,
                          std::vector<std::string>* values) const {
    values->clear();
    if (!valid_ || start > end || end > limit || limit > line.size()) return false;
    std::vector<std::string> matching;
    return Match(line, 0, start, limit, &matching, 0, [&](size_t found, size_t) {
        if (found != end) return false;
        *values = matching;
        return true;
    });
}

bool TextPattern::Fill(const std::vector<std::string>& values, std::string* text) const {
    text->clear();
    if (!valid_) return false;
    size_t next = 0;
    for (const Token& token : tokens_) {
        if (token.Conversion == 0) {
            *text += token.Literal;
            continue;
        }
        // Too few values fail here, with the text already partly written; too many fail at the
        // final comparison.
        if (next == values.size()) return false;
        *text += values[next++];
    }
    return next == values.size();
}

int TextPattern::FirstByte() const {
    if (tokens_.empty() || tokens_[0].Conversion != 0) return -1;
    // The cast keeps bytes of 0x80 and above, common in UTF-8, from turning negative and being
    // taken for the -1 that means no fixed first byte.
    return (unsigned char)tokens_[0].Literal[0];
}

std::string TextPattern::Conversions() const {
    std::string conversions;
    for (const Token& token : tokens_)
        if (token.Conversion != 0) conversions += token.Conversion;
    return conversions;
}

}  // namespace commentary
