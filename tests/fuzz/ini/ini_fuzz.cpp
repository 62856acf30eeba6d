// The simulated PC's index of override files against the line-by-line reference reader,
// under libFuzzer: the input's bytes choose an INI text made of every quirk the platform's
// reader knows (case, blanks, repeated sections and keys, comments, headers without "]",
// keys without "=", signed, prefixed, quoted, long and trailing-text numbers, NUL bytes, CR
// and LF in any mix, byte order marks and UTF-16LE) and the questions asked of it; the
// index (alone, and behind GetPrivateProfileIntA with the file held in memory) must answer
// each as the reference does. An input whose first byte is 0 is the file's bytes itself,
// after that byte, asked the same kinds of questions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "line_profile_reader.h"
#include "override_file_index.h"
#include "override_file_text.h"
#include "sim.h"

namespace {

// The names the platform is asked and finds: alike but for case, blanks and NUL.
const char* const kNames[] = {"10de", "10DE", "06cd", "06CD", "legacyNV", "LEGACYNV", "bv", "8gmax", "8GMAX",
                              "a", "A", "b", "two words", "a]b", "", "k"};
const char* const kBlanks[] = {"", " ", "\t", "  ", "\x1a", "\v", "\f", " \t "};
const char* const kLineEnds[] = {"\n", "\r\n", "\r", "\n\r", "\r\r\n"};
const char* const kValues[] = {
    "7", "0x10", "0X1F", "010", "+3", "-1", "12abc", "abc", "1e3", "\"5\"", "5 ; comment", "5\t; comment",
    "4294967297", "4294967295", "4294967296", "0b101", "0o17", "0x", "0xFF", "0x1G", "-0x10", "+ 3", "--3",
    "1,000", "-0", "'6'", "\"7", "\"\"", "''", "\" 9 \"", "3=4", "", "   ", "\"'8'\"", "'9\"",
    "00000000000000000000000000042", "000000000000000000000000000042", "1234567890123456789012345678901234",
    "\"1234567890123456789012345678\"", "\"12345678901234567890123456789\"", "\"123456789012345678901234567890\"",
    "'12345678901234567890123456789'", "7\xD6\xD0", "\xD6\xD0", "0x7fffffff", "-2147483648"};

class Choices {
  public:
    Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    unsigned Next(unsigned count) { return at_ < size_ ? data_[at_++] % count : 0; }
    template <size_t N>
    const char* Pick(const char* const (&items)[N]) {
        return items[Next(N)];
    }

  private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

std::string Name(Choices& choices) {
    std::string name = choices.Pick(kNames);
    switch (choices.Next(8)) {
        case 0: name += std::string(1, '\0') + "x"; break;  // compared only up to the NUL
        case 1: name = std::string(1, '\0') + name; break;
        case 2: name += std::string(" \0", 2); break;  // a blank before the NUL stays
        default: break;
    }
    return name;
}

std::string Value(Choices& choices) {
    std::string value = choices.Pick(kValues);
    if (choices.Next(10) == 0) value.insert(choices.Next((unsigned)value.size() + 1), 1, '\0');
    return value;
}

std::string Line(Choices& choices) {
    std::string before = choices.Pick(kBlanks), after = choices.Pick(kBlanks);
    switch (choices.Next(12)) {
        case 0: case 1:
            return before + "[" + choices.Pick(kBlanks) + Name(choices) + choices.Pick(kBlanks) + "]" + after;
        case 2: return before + "[" + Name(choices) + after;                           // no "]": an ordinary line
        case 3: return before + "[" + Name(choices) + "]" + Name(choices) + "]" + after;  // up to the last "]"
        case 4: return before + "[" + Name(choices) + "]junk=1";
        case 5: return before + Name(choices) + after;                                 // a key without "="
        case 6: return before + (choices.Next(2) ? ";" : "#") + Name(choices) + "=" + Value(choices);
        case 7: return "";
        default:
            return before + Name(choices) + choices.Pick(kBlanks) + "=" + choices.Pick(kBlanks) + Value(choices) + after;
    }
}

// The file's bytes: ANSI, or behind a mark of either kind, or as UTF-16LE with its mark.
std::string Bytes(Choices& choices) {
    std::string text;
    for (unsigned lines = 0; lines < 64 && !choices.Empty(); ++lines) {
        text += Line(choices);
        if (choices.Next(16) != 0) text += choices.Pick(kLineEnds);
    }
    switch (choices.Next(8)) {
        case 0: return "\xEF\xBB\xBF" + text;
        case 1: return "\xFE\xFF" + text;
        case 2: {
            std::string utf16 = "\xFF\xFE";
            for (char c : text) {
                unsigned char byte = (unsigned char)c;
                // Bytes outside ASCII stand for characters of either kind: with a GBK form, and
                // without (a lone surrogate).
                utf16 += byte < 0x80 ? std::string{c, '\0'} : byte < 0xC0 ? std::string("\x2D\x4E", 2) : "\x00\xD8";
            }
            if (choices.Next(4) == 0) utf16.push_back('7');  // an odd last byte
            return utf16;
        }
        default: return text;
    }
}

[[noreturn]] void Fail(const std::string& bytes, const std::string& section, const std::string& key, int defaultValue,
                       unsigned expected, unsigned got, const char* how) {
    std::fprintf(stderr, "ini_fuzz: %s answers [%s] %s (default %d) with %u, the reference with %u; the file:\n", how,
                 section.c_str(), key.c_str(), defaultValue, got, expected);
    for (unsigned char c : bytes) std::fprintf(stderr, c >= 0x20 && c < 0x7f && c != '\\' ? "%c" : "\\x%02x", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Choices choices(data, size);
    std::string bytes;
    if (size > 0 && data[0] == 0) {
        bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
        choices = Choices(data + 1, size - 1);  // the file's own bytes choose the questions
    } else {
        bytes = Bytes(choices);
    }
    std::string text = sim::OverrideFileText(bytes);
    sim::OverrideFileIndex index(text);
    sim::ProfileFileWarnings(bytes);  // bounded and safe on any bytes

    static const machine::Machine kMachine;
    sim::Install(kMachine);  // forgets the last input's trace of profile reads
    sim::OverrideFiles held;
    held.Files.emplace_back(".\\evalPerformance.ini", bytes);
    sim::UseOverrideFiles(&held);
    for (unsigned question = 0; question < 16; ++question) {
        // C strings: a name the platform is asked holds no NUL.
        std::string section = (choices.Pick(kBlanks) + std::string(choices.Pick(kNames))) + choices.Pick(kBlanks);
        std::string key = choices.Pick(kBlanks) + std::string(choices.Pick(kNames)) + choices.Pick(kBlanks);
        int defaultValue = (int)choices.Next(5) - 2;
        unsigned expected = line_profile_reader::ProfileInt(text, section.c_str(), key.c_str(), defaultValue);
        unsigned got = index.Int(section.c_str(), key.c_str(), defaultValue);
        if (got != expected) Fail(bytes, section, key, defaultValue, expected, got, "the index");
        got = GetPrivateProfileIntA(section.c_str(), key.c_str(), defaultValue, ".\\evalPerformance.ini");
        if (got != expected) Fail(bytes, section, key, defaultValue, expected, got, "GetPrivateProfileIntA");
    }
    sim::UseOverrideFiles(nullptr);
    return 0;
}
