#include "profile_index.h"

#include <string.h>

namespace sim {

namespace {

const size_t kValueCharacters = 29;  // the platform reads the value into 30 characters

bool IsProfileBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1a; }

// [begin, end) without the blanks at either end.
void Trim(const char* text, size_t* begin, size_t* end) {
    while (*begin < *end && IsProfileBlank(text[*begin])) ++*begin;
    while (*end > *begin && IsProfileBlank(text[*end - 1])) --*end;
}

// A name as the platform compares it: without regard to case (ASCII), and only up to a NUL.
std::string ComparedName(const char* text, size_t begin, size_t end) {
    Trim(text, &begin, &end);
    std::string name;
    for (size_t i = begin; i < end && text[i] != 0; ++i) {
        char c = text[i];
        name.push_back(c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c);
    }
    return name;
}

// What the platform copies into its 30-character buffer: one pair of matching quotes is
// dropped, and with it the last character read when the value was cut short.
std::string BufferedValue(const char* value, size_t size) {
    bool quoted = size >= 2 && (value[0] == '"' || value[0] == '\'') && value[size - 1] == value[0];
    size_t start = quoted ? 1 : 0, rest = size - start;
    size_t length = rest < kValueCharacters ? rest : kValueCharacters;
    if (quoted && kValueCharacters + 1 >= rest && length > 0) --length;
    return std::string(value + start, length);
}

// Read with an optional sign and the lower-case prefixes 0x, 0o and 0b, stopping at the first
// other character (a NUL too) and wrapping modulo 2^32.
UINT ParseNumber(const std::string& text) {
    const char* p = text.c_str();
    while (*p != 0 && (unsigned char)*p <= ' ') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    UINT base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'o' || p[1] == 'b')) {
        base = p[1] == 'x' ? 16 : p[1] == 'o' ? 8 : 2;
        p += 2;
    }
    UINT value = 0;
    for (;; ++p) {
        UINT digit;
        if (*p >= '0' && *p <= '9') digit = (UINT)(*p - '0');
        else if (*p >= 'a' && *p <= 'z') digit = (UINT)(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'Z') digit = (UINT)(*p - 'A' + 10);
        else break;
        if (digit >= base) break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

}  // namespace

ProfileIndex::ProfileIndex(const std::string& text) {
    const char* data = text.data();
    Keys* section = &sections_[""];  // lines before any header belong to a section without a name
    size_t start = 0;
    while (start <= text.size()) {
        // A line ends at any carriage return or line feed.
        size_t end = start;
        while (end < text.size() && data[end] != '\r' && data[end] != '\n') ++end;
        size_t next = end + 1, begin = start;
        Trim(data, &begin, &end);
        start = next;
        if (begin == end) continue;
        if (data[begin] == '[') {
            // "[name]" up to the last "]"; a "[" line without "]" is an ordinary line.
            const void* close = nullptr;
            for (size_t i = end; i > begin + 1 && close == nullptr; --i)
                if (data[i - 1] == ']') close = data + i - 1;
            if (close != nullptr) {
                auto added = sections_.emplace(ComparedName(data, begin + 1, (const char*)close - data), Keys());
                // Only the first section of a name is searched.
                section = added.second ? &added.first->second : nullptr;
                continue;
            }
        }
        if (section == nullptr) continue;
        const void* equals = memchr(data + begin, '=', end - begin);
        size_t nameEnd = equals != nullptr ? (size_t)((const char*)equals - data) : end;
        // The first key of a name wins, even one without "=", which hides later keys of its name.
        auto added = section->emplace(ComparedName(data, begin, nameEnd), Answer{false, 0});
        if (!added.second || equals == nullptr) continue;
        size_t valueBegin = nameEnd + 1, valueEnd = end;
        Trim(data, &valueBegin, &valueEnd);
        std::string buffer = BufferedValue(data + valueBegin, valueEnd - valueBegin);
        if (!buffer.empty()) added.first->second = Answer{true, ParseNumber(buffer)};
    }
}

bool ProfileIndex::Find(const char* section, const char* key, UINT* number) const {
    std::string wantedKey = ComparedName(key, 0, strlen(key));
    if (wantedKey.empty()) return false;
    auto found = sections_.find(ComparedName(section, 0, strlen(section)));
    if (found == sections_.end()) return false;
    auto answer = found->second.find(wantedKey);
    if (answer == found->second.end() || !answer->second.HasNumber) return false;
    *number = answer->second.Number;
    return true;
}

UINT ProfileIndex::Int(const char* section, const char* key, INT defaultValue) const {
    UINT number;
    return Find(section, key, &number) ? number : (UINT)defaultValue;
}

}  // namespace sim
