// Reads a field's value from its text and writes it back, the same for INI and JSON.
#include "value_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "text_encoding.h"

namespace {

enum class NumberText { Valid, NotANumber, TooLarge };

bool IsHex(std::string_view text) { return text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'); }

// Decimal, or hexadecimal after 0x; at most 64 bits.
NumberText ReadNumber(std::string_view text, uint64_t* value) {
    bool hex = text.size() > 2 && IsHex(text);
    size_t start = hex ? 2 : 0;
    if (text.size() == start) return NumberText::NotANumber;
    unsigned base = hex ? 16 : 10;
    // Past `limit` (or at it with a larger last digit) the next digit would not fit: no
    // 64-bit division for each digit, which a 32-bit build makes a library call.
    const uint64_t limit = hex ? UINT64_MAX >> 4 : UINT64_MAX / 10;
    const unsigned largestLastDigit = hex ? 15 : UINT64_MAX % 10;
    bool tooLarge = false;
    uint64_t result = 0;
    for (size_t i = start; i < text.size(); ++i) {
        char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = (unsigned)(c - '0');
        else if (hex && c >= 'a' && c <= 'f') digit = (unsigned)(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') digit = (unsigned)(c - 'A' + 10);
        else return NumberText::NotANumber;
        if (result > limit || (result == limit && digit > largestLastDigit)) tooLarge = true;
        result = result * base + digit;
    }
    *value = result;
    return tooLarge ? NumberText::TooLarge : NumberText::Valid;
}

bool Refuse(std::string* what, const std::string& message) {
    *what = message;
    return false;
}

// Decimal digits with a fraction or an exponent (8.0, 1e10): a number, but none that a
// field holds as written.
bool IsFractionOrExponent(std::string_view text) {
    size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    bool digits = false, mark = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') digits = true;
        else if (c == '.' || c == 'e' || c == 'E')
            mark = true;
        else if ((c == '-' || c == '+') && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E'))  // the exponent's sign
            mark = true;
        else return false;
    }
    return digits && mark;
}

// "not a number", or why a number is none that a field holds.
bool RefuseNumber(std::string* what, std::string_view text) {
    return Refuse(what, (IsFractionOrExponent(text) ? "not a whole number: " : "not a number: ") + EchoInput(text));
}

// A minus and decimal digits, not all zeros: a number below every unsigned field's range.
bool IsNegative(std::string_view text) {
    return text.size() > 1 && text[0] == '-' && text.find_first_not_of("0123456789", 1) == std::string_view::npos &&
           text.find_first_not_of('0', 1) != std::string_view::npos;
}

bool ReadUnsigned(const FieldType& type, std::string_view text, FieldValue* value, std::string* what) {
    NumberText number = ReadNumber(text, &value->Number);
    if (number == NumberText::NotANumber && !IsNegative(text)) return RefuseNumber(what, text);
    if (number == NumberText::NotANumber || number == NumberText::TooLarge || value->Number > type.Max)
        return Refuse(what, EchoInput(text) + " is out of range (" + DescribeFieldRange(type) + ")");
    return true;
}

// A 32-bit signed code: decimal with an optional minus, or its bit pattern in hexadecimal.
bool ReadSigned(const FieldType& type, std::string_view text, FieldValue* value, std::string* what) {
    bool negative = text[0] == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    uint64_t magnitude;
    NumberText number = ReadNumber(digits, &magnitude);
    if (number == NumberText::NotANumber) return RefuseNumber(what, text);
    uint64_t limit = negative ? 0x80000000u : IsHex(digits) ? 0xFFFFFFFFu : 0x7FFFFFFFu;
    if (number == NumberText::TooLarge || magnitude > limit)
        return Refuse(what, EchoInput(text) + " is out of range (" + DescribeFieldRange(type) + ")");
    value->Number = negative ? 0u - (uint32_t)magnitude : (uint32_t)magnitude;
    return true;
}

bool ReadWord(const FieldType& type, std::string_view text, FieldValue* value, std::string* what) {
    for (size_t i = 0; type.Words[i] != nullptr; ++i) {
        if (text.size() == strlen(type.Words[i]) && strncasecmp(text.data(), type.Words[i], text.size()) == 0) {
            value->Number = i;
            return true;
        }
    }
    return Refuse(what, "expected " + DescribeFieldRange(type) + ", not " + EchoInput(text));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Nothing a line would drop or take for a comment, as with most texts: blanks only inside it,
// and no quote, semicolon or line break.
bool IsOwnIniForm(std::string_view text) {
    if (text.empty()) return true;
    if (IsBlank(text.front()) || IsBlank(text.back())) return false;
    for (char c : text)
        if (c == '"' || c == ';' || c == '\r' || c == '\n') return false;
    return true;
}

bool ReadText(std::string_view text, FieldValue* value, std::string* what) {
    std::string unquoted(text);
    if (!unquoted.empty() && unquoted[0] == '"') {
        if (unquoted.size() < 2 || unquoted.back() != '"') return Refuse(what, "unterminated quote");
        unquoted = unquoted.substr(1, unquoted.size() - 2);
    }
    std::string form;
    if (!IsOwnIniForm(unquoted) && !IniFormOfText(unquoted, &form)) return Refuse(what, "a text that no INI line can hold");
    if (!Utf8ToGbk(unquoted, &value->Text)) return Refuse(what, "has characters GBK cannot write");
    return true;
}

// The value an INI line "Key = form" gives, as the INI reader takes it apart.
bool ReadsBackAs(const std::string& form, const std::string& text) {
    std::string value = TrimBlanks(WithoutIniComment(form));
    if (!value.empty() && value[0] == '"') {
        if (value.size() < 2 || value.back() != '"') return false;
        value = value.substr(1, value.size() - 2);
    }
    return value == text;
}

}  // namespace

bool ReadFieldValue(const FieldType& type, std::string_view text, FieldValue* value, std::string* what) {
    value->Number = 0;
    value->Text.clear();
    if (type.Kind == FieldKind::Text) return ReadText(text, value, what);
    if (text.empty()) return Refuse(what, "no value");
    switch (type.Kind) {
    case FieldKind::Unsigned:
        return ReadUnsigned(type, text, value, what);
    case FieldKind::Signed:
        return ReadSigned(type, text, value, what);
    case FieldKind::Word:
        return ReadWord(type, text, value, what);
    case FieldKind::Text:
        break;
    }
    return false;
}

bool WriteFieldValue(const FieldType& type, const FieldValue& value, std::string* text) {
    char number[32];
    switch (type.Kind) {
    case FieldKind::Unsigned:
        std::snprintf(number, sizeof number, type.WrittenInHex ? "0x%04" PRIX64 : "%" PRIu64, value.Number);
        *text = number;
        return true;
    case FieldKind::Signed:
        *text = std::to_string((int32_t)(uint32_t)value.Number);
        return true;
    case FieldKind::Word:
        *text = type.Words[value.Number];
        return true;
    case FieldKind::Text:
        return IniFormOfText(GbkToUtf8(value.Text), text);
    }
    return false;
}

bool IniFormOfText(const std::string& text, std::string* form) {
    if (IsOwnIniForm(text)) {
        *form = text;
        return true;
    }
    if (text.find('\n') != std::string::npos) return false;
    for (const std::string& candidate : {text, "\"" + text + "\""}) {
        if (ReadsBackAs(candidate, text)) {
            *form = candidate;
            return true;
        }
    }
    return false;
}

std::string WithoutIniComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ';' && !quoted) return line.substr(0, i);
    }
    return line;
}

std::string TrimBlanks(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && (IsBlank(text[end - 1]) || text[end - 1] == '\r')) --end;
    return text.substr(begin, end - begin);
}

std::string EchoInput(std::string_view text) {
    // Enough for any value a field takes; the rest of a long one only buries the message.
    const size_t kLongest = 80;
    size_t length = text.size();
    if (length > kLongest) {
        length = kLongest;
        while (length > 0 && ((unsigned char)text[length] & 0xC0) == 0x80) --length;  // not inside a character
    }
    std::string echo;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            echo += escaped;
        } else {
            echo += (char)c;
        }
    }
    if (length < text.size()) echo += "...";
    return echo;
}
