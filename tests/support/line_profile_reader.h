// The reference for the simulated PC's GetPrivateProfileIntA: the platform's rules applied
// the plain way, line by line through the whole text for each question, as the simulated PC
// read files before it indexed them. The differential fuzz target (tests/fuzz/ini) and the
// corpus test hold the index (sim/override_file_index.h) to it. `text` is what the ANSI profile
// functions see (sim::OverrideFileText); the rules are listed in sim/private_profile.cpp.
#pragma once

#include <strings.h>

#include <string>
#include <vector>

namespace line_profile_reader {

inline bool IsProfileBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1a; }

inline std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsProfileBlank(text[begin])) ++begin;
    while (end > begin && IsProfileBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

// The section name of a header line, or false for any other line.
inline bool SectionHeader(const std::string& line, std::string* name) {
    if (line.empty() || line[0] != '[') return false;
    size_t close = line.rfind(']');
    if (close == std::string::npos) return false;
    *name = Trim(line.substr(1, close - 1));
    return true;
}

// Finds the key; `hasValue` is false for a key written without "=".
inline bool FindKey(const std::string& text, const std::string& section, const std::string& key, bool* hasValue,
                    std::string* value) {
    bool inSection = section.empty();  // lines before any header belong to a section without a name
    for (const std::string& raw : SplitLines(text)) {
        std::string line = Trim(raw);
        if (line.empty()) continue;
        std::string name;
        if (SectionHeader(line, &name)) {
            if (inSection) return false;
            inSection = strcasecmp(name.c_str(), section.c_str()) == 0;
            continue;
        }
        if (!inSection) continue;
        size_t equals = line.find('=');
        if (strcasecmp(Trim(line.substr(0, equals)).c_str(), key.c_str()) != 0) continue;
        *hasValue = equals != std::string::npos;
        if (*hasValue) *value = Trim(line.substr(equals + 1));
        return true;
    }
    return false;
}

// What the platform copies into its 30-character buffer: one pair of matching quotes is
// dropped, and with it the last character read when the value was cut short.
inline std::string BufferedValue(const std::string& value) {
    const size_t valueCharacters = 29;
    bool quoted = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
    std::string rest = quoted ? value.substr(1) : value;
    std::string buffer = rest.substr(0, valueCharacters);
    if (quoted && valueCharacters + 1 >= rest.size() && !buffer.empty()) buffer.pop_back();
    return buffer;
}

inline unsigned ParseNumber(const std::string& text) {
    const char* p = text.c_str();
    while (*p != 0 && (unsigned char)*p <= ' ') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'o' || p[1] == 'b')) {
        base = p[1] == 'x' ? 16 : p[1] == 'o' ? 8 : 2;
        p += 2;
    }
    unsigned value = 0;
    for (;; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9') digit = (unsigned)(*p - '0');
        else if (*p >= 'a' && *p <= 'z') digit = (unsigned)(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'Z') digit = (unsigned)(*p - 'A' + 10);
        else break;
        if (digit >= base) break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

// GetPrivateProfileIntA's answer for [section] key in `text`.
inline unsigned ProfileInt(const std::string& text, const char* section, const char* key, int defaultValue) {
    std::string wantedKey = Trim(key);
    if (wantedKey.empty()) return (unsigned)defaultValue;
    bool hasValue = false;
    std::string value;
    if (!FindKey(text, Trim(section), wantedKey, &hasValue, &value) || !hasValue) return (unsigned)defaultValue;
    std::string buffer = BufferedValue(value);
    if (buffer.empty()) return (unsigned)defaultValue;
    return ParseNumber(buffer);
}

}  // namespace line_profile_reader
