// Turns an override file's bytes into the text Windows' ANSI profile functions read, and notes what
// they read differently.
#include "override_file_text.h"

#include <stdint.h>

#include <algorithm>
#include <utility>

#include "gbk_conversion.h"
#include "override_entries.h"

namespace sim {

const OverrideFileName kOverrideFileNames[2] = {{".\\evalPerformance.ini", "evalPerformance.ini"},
                                                {".\\Tolkgameset.ini", "Tolkgameset.ini"}};

namespace {

// When `bytes` is shorter than the mark, compare takes what there is and finds it unequal, so an
// empty or one-byte file simply has no mark.
bool StartsWith(const std::string& bytes, const char* mark, size_t size) { return bytes.compare(0, size, mark, size) == 0; }

bool HasUtf16LeMark(const std::string& bytes) { return StartsWith(bytes, "\xFF\xFE", 2); }

// The unit must be from 0x80 to 0xFFFF and no surrogate, which Utf16LeToCodePage936 sees to: there
// is no one-byte form here. 0x4E2D takes the three-byte branch and gives E4 B8 AD.
void AppendUtf8(uint32_t unit, std::string* utf8) {
    if (unit < 0x800) {
        utf8->push_back((char)(0xC0 | (unit >> 6)));
    } else {
        utf8->push_back((char)(0xE0 | (unit >> 12)));
        utf8->push_back((char)(0x80 | ((unit >> 6) & 0x3F)));
    }
    utf8->push_back((char)(0x80 | (unit & 0x3F)));
}

// One character of the Basic Multilingual Plane outside ASCII, as code page 936 writes it.
void AppendGbk(uint32_t unit, std::string* text) {
    std::string utf8, gbk;
    AppendUtf8(unit, &utf8);
    // A failed or empty conversion still puts one "?" in the text, so a character is not silently
    // dropped from a name or value.
    if (ConvertUtf8ToGbk(utf8, &gbk) && !gbk.empty()) text->append(gbk);
    else text->push_back('?');
}

// A run of such characters at once when they all have a GBK form, one at a time otherwise.
void AppendGbkRun(const std::vector<uint32_t>& run, std::string* text) {
    if (run.empty()) return;
    std::string utf8, gbk;
    for (uint32_t unit : run) AppendUtf8(unit, &utf8);
    if (ConvertUtf8ToGbk(utf8, &gbk)) {
        text->append(gbk);
        return;
    }
    // One character without a GBK form fails the whole run, so each is tried alone: only those
    // that fail become "?", and the order is kept.
    for (uint32_t unit : run) AppendGbk(unit, text);
}

std::string Utf16LeToCodePage936(const std::string& bytes, size_t start) {
    std::string text;
    std::vector<uint32_t> run;  // characters outside ASCII, converted together
    // Stepping by pairs while a second byte exists leaves out an odd last byte.
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first: 2D 4E is 0x4E2D. The casts to uint8_t keep bytes from 0x80 up
        // from being sign-extended into the upper bits.
        uint32_t unit = (uint8_t)bytes[i] | (uint32_t)(uint8_t)bytes[i + 1] << 8;
        if (unit >= 0x80 && (unit < 0xD800 || unit > 0xDFFF)) {
            run.push_back(unit);
            continue;
        }
        // The characters waiting in the run come before this unit, so they must be written first
        // or the text would change order.
        AppendGbkRun(run, &text);
        run.clear();
        text.push_back(unit < 0x80 ? (char)unit : '?');
    }
    // Text that ends outside ASCII still has its last run waiting.
    AppendGbkRun(run, &text);
    return text;
}

// `start` must not be past the end of the text, or substr throws; the caller passes 3 only after
// matching a three-byte mark. Without a line break the rest of the text is the line.
std::string FirstLine(const std::string& text, size_t start) {
    size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The same set as the index's own blanks (profile_index.cpp): space, 0x09 to 0x0D and 0x1A, so a
// trimmed header here agrees with the one looked up.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1a; }

std::string Trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// UTF-16 written without its mark: most bytes on one side of each pair are NUL, few on the
// other. Returns "LE", "BE" or "".
const char* Utf16WithoutMark(const std::string& bytes) {
    size_t pairs = bytes.size() / 2, evenNuls = 0, oddNuls = 0;
    if (pairs < 2) return "";
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        evenNuls += bytes[i] == 0;
        oddNuls += bytes[i + 1] == 0;
    }
    // At least half the pairs must have a NUL on one side and fewer than an eighth on the other.
    // Of 16 pairs, that is 8 or more against at most 1. ASCII text in UTF-16 LE has its NULs in
    // the odd bytes; text without NULs passes neither test.
    if (oddNuls * 2 >= pairs && evenNuls * 8 < pairs) return "LE";
    if (evenNuls * 2 >= pairs && oddNuls * 8 < pairs) return "BE";
    return "";
}

void WarnOfNuls(const std::string& text, std::vector<ProfileFileWarning>* warnings) {
    int line = 1, firstLine = 0, lines = 0, lastCounted = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 0) {
            if (firstLine == 0) firstLine = line;
            if (line != lastCounted) ++lines;
            lastCounted = line;
        } else if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
        }
    }
    if (firstLine == 0) return;
    std::string more;
    if (lines > 1) more = " (and on " + std::to_string(lines - 1) + " more line" + (lines > 2 ? "s" : "") + ")";
    warnings->push_back({firstLine, "a NUL character, which editors do not show" + more +
                                        ": the name or value it is in does not read as it looks"});
}

// The warnings of the whole file; `entries` is false when Windows finds none of them.
std::vector<ProfileFileWarning> WholeFileWarnings(const std::string& bytes, bool* entries) {
    std::vector<ProfileFileWarning> warnings;
    *entries = true;
    const char kResave[] = " (save it as ANSI, or as UTF-16 LE, which Notepad calls Unicode)";
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
        std::string first = Trimmed(FirstLine(bytes, 3));
        std::string what = "a UTF-8 byte order mark, which Windows reads as the start of line 1";
        // The last "]" closes the name, as in the index, so text after it is left out of the
        // warning.
        size_t close = first.rfind(']');
        if (!first.empty() && first[0] == '[' && close != std::string::npos)
            what += ": the section " + first.substr(0, close + 1) + " there is not found, nor the entries under it";
        else
            what += ": a section header put on line 1 would not be found";
        warnings.push_back({1, what + kResave});
    } else if (StartsWith(bytes, "\xFE\xFF", 2)) {
        warnings.push_back({0, std::string("a UTF-16 BE byte order mark: Windows reads the file as ANSI text and finds "
                                           "none of its entries") + kResave});
        *entries = false;
        // Returns before the NUL check, which would only report the zero halves of the UTF-16
        // units.
        return warnings;
    } else if (!HasUtf16LeMark(bytes)) {
        std::string order = Utf16WithoutMark(bytes);
        if (!order.empty()) {
            warnings.push_back({0, "UTF-16 " + order + " text without a byte order mark: Windows reads the file as "
                                   "ANSI text and finds none of its entries" + kResave});
            *entries = false;
            return warnings;
        }
    }
    if (HasUtf16LeMark(bytes) && bytes.size() % 2 != 0)
        warnings.push_back({0, "UTF-16 LE text of an odd number of bytes: Windows does not read the last byte"});
    // Looks in the converted text, not the bytes: there the zero high byte of a UTF-16 LE
    // character is gone and only real NUL characters remain.
    WarnOfNuls(OverrideFileText(bytes), &warnings);
    return warnings;
}

}  // namespace

std::string OverrideFileText(const std::string& bytes) {
    if (HasUtf16LeMark(bytes)) return Utf16LeToCodePage936(bytes, 2);
    return bytes;
}

std::vector<ProfileFileWarning> ProfileFileWarnings(const std::string& bytes) {
    bool entries;
    return WholeFileWarnings(bytes, &entries);
}

std::vector<ProfileFileWarning> OverrideFileWarnings(const OverrideFileName& file, const std::string& bytes) {
    bool entries;
    std::vector<ProfileFileWarning> warnings = WholeFileWarnings(bytes, &entries);
    // With no entries to be found, warnings about single entries would mean nothing.
    if (!entries) return warnings;
    // The warning of a UTF-8 mark covers the entries before the first section header.
    bool utf8Mark = StartsWith(bytes, "\xEF\xBB\xBF", 3);
    for (ProfileFileWarning& entry : OverrideEntryWarnings(file, OverrideFileText(bytes), !utf8Mark))
        warnings.push_back(std::move(entry));
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const ProfileFileWarning& a, const ProfileFileWarning& b) { return a.Line < b.Line; });
    return warnings;
}

std::string DescribeProfileFileWarnings(const std::string& file, const std::vector<ProfileFileWarning>& warnings) {
    std::string text;
    for (const ProfileFileWarning& warning : warnings) {
        text += file;
        if (warning.Line > 0) text += ":" + std::to_string(warning.Line);
        text += ": " + warning.What + "\n";
    }
    return text;
}

}  // namespace sim
