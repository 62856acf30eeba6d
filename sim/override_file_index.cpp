// Indexes an override file as the platform reads it: every section and key with the answer
// GetPrivateProfileIntA gives.
#include "override_file_index.h"

#include <string.h>

#include "sim.h"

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
// dropped, and with it the last character read when the value was cut short. `whole` is
// false when a character of the value is not in the buffer.
std::string BufferedValue(const std::string& value, bool* whole) {
    size_t size = value.size();
    bool quoted = size >= 2 && (value[0] == '"' || value[0] == '\'') && value[size - 1] == value[0];
    size_t start = quoted ? 1 : 0, rest = size - start;
    size_t length = rest < kValueCharacters ? rest : kValueCharacters;
    if (quoted && kValueCharacters + 1 >= rest && length > 0) --length;
    *whole = length + start + (quoted ? 1 : 0) == size;
    return value.substr(start, length);
}

// Read with an optional sign and the lower-case prefixes 0x, 0o and 0b, stopping at the first
// other character (a NUL too) and wrapping modulo 2^32. `asWritten` is false when the number
// stopped before the end, was negative or wrapped.
UINT ParseNumber(const std::string& text, bool* asWritten) {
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
    bool wrapped = false;
    for (;; ++p) {
        UINT digit;
        if (*p >= '0' && *p <= '9') digit = (UINT)(*p - '0');
        else if (*p >= 'a' && *p <= 'z') digit = (UINT)(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'Z') digit = (UINT)(*p - 'A' + 10);
        else break;
        if (digit >= base) break;
        wrapped = wrapped || value > (0xFFFFFFFFu - digit) / base;
        value = value * base + digit;
    }
    *asWritten = *asWritten && p == text.c_str() + text.size() && !negative && !wrapped;
    return negative ? 0u - value : value;
}

}  // namespace

std::string ComparedProfileName(const std::string& name) { return ComparedName(name.c_str(), 0, name.size()); }

bool IsWrittenAsComment(const ProfileLine& line) {
    return !line.IsSection && !line.Shown.empty() && (line.Shown[0] == ';' || line.Shown[0] == '#');
}

void ForEachProfileLine(const std::string& text, const std::function<void(const ProfileLine&)>& each) {
    const char* data = text.data();
    ProfileLine line;
    line.Line = 1;
    size_t start = 0;
    while (start <= text.size()) {
        // A line ends at any carriage return or line feed; an editor counts a CRLF as one end.
        size_t end = start;
        while (end < text.size() && data[end] != '\r' && data[end] != '\n') ++end;
        bool editorLineEnds = end < text.size() && (data[end] == '\n' || end + 1 >= text.size() || data[end + 1] != '\n');
        size_t next = end + 1, begin = start;
        Trim(data, &begin, &end);
        start = next;
        if (begin < end) {
            line.IsSection = false;
            line.HasEquals = false;
            line.Value.clear();
            const void* close = nullptr;
            if (data[begin] == '[') {
                // "[name]" up to the last "]"; a "[" line without "]" is an ordinary line.
                for (size_t i = end; i > begin + 1 && close == nullptr; --i)
                    if (data[i - 1] == ']') close = data + i - 1;
            }
            if (close != nullptr) {
                size_t nameBegin = begin + 1, nameEnd = (size_t)((const char*)close - data);
                line.IsSection = true;
                line.Name = ComparedName(data, nameBegin, nameEnd);
                Trim(data, &nameBegin, &nameEnd);
                line.Shown.assign(data + nameBegin, nameEnd - nameBegin);
            } else {
                const void* equals = memchr(data + begin, '=', end - begin);
                size_t nameEnd = equals != nullptr ? (size_t)((const char*)equals - data) : end, nameBegin = begin;
                line.Name = ComparedName(data, begin, nameEnd);
                Trim(data, &nameBegin, &nameEnd);
                line.Shown.assign(data + nameBegin, nameEnd - nameBegin);
                if (equals != nullptr) {
                    size_t valueBegin = (size_t)((const char*)equals - data) + 1, valueEnd = end;
                    Trim(data, &valueBegin, &valueEnd);
                    line.HasEquals = true;
                    line.Value.assign(data + valueBegin, valueEnd - valueBegin);
                }
            }
            each(line);
        }
        if (editorLineEnds) ++line.Line;
    }
}

OverrideFileIndex::OverrideFileIndex(const std::string& text) {
    Keys* section = &sections_[""];  // lines before any header belong to a section without a name
    ForEachProfileLine(text, [this, &section](const ProfileLine& line) {
        if (line.IsSection) {
            // Only the first section of a name is searched.
            auto added = sections_.emplace(line.Name, Keys());
            section = added.second ? &added.first->second : nullptr;
            return;
        }
        if (section == nullptr) return;
        // The first key of a name wins, even one without "=", which hides later keys of its name.
        auto added = section->emplace(line.Name, ProfileAnswer{false, 0, false});
        if (!added.second || !line.HasEquals) return;
        bool asWritten = true;
        std::string buffer = BufferedValue(line.Value, &asWritten);
        if (!buffer.empty()) {
            UINT number = ParseNumber(buffer, &asWritten);
            added.first->second = ProfileAnswer{true, number, asWritten};
        }
    });
}

const ProfileAnswer* OverrideFileIndex::Answer(const char* section, const char* key) const {
    std::string wantedKey = ComparedName(key, 0, strlen(key));
    if (wantedKey.empty()) return nullptr;
    auto found = sections_.find(ComparedName(section, 0, strlen(section)));
    if (found == sections_.end()) return nullptr;
    auto answer = found->second.find(wantedKey);
    return answer == found->second.end() ? nullptr : &answer->second;
}

bool OverrideFileIndex::Find(const char* section, const char* key, UINT* number) const {
    const ProfileAnswer* answer = Answer(section, key);
    if (answer == nullptr || !answer->HasNumber) return false;
    *number = answer->Number;
    return true;
}

UINT OverrideFileIndex::Int(const char* section, const char* key, INT defaultValue) const {
    UINT number;
    return Find(section, key, &number) ? number : (UINT)defaultValue;
}

}  // namespace sim
