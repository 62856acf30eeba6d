// GetPrivateProfileIntA over real files, with the platform's parsing rules (held to Wine's
// answers by the corpus in tests/data/profile_cases.txt):
// - a UTF-8 byte order mark is skipped; a line ends at any carriage return or line feed;
// - blanks around lines, names and values are dropped, in the file and in the names asked for;
// - "[name]" up to the last "]" starts a section; a "[" line without "]" is an ordinary line;
// - a line without "=" is a key without a value, which hides later keys of its name;
// - names match without regard to case; only the first matching section is searched, and its
//   first matching key wins;
// - one pair of matching quotes is taken off, at most 29 characters of the value are read,
//   and the number is read with an optional sign and the lower-case prefixes 0x, 0o and 0b,
//   stopping at the first other character and wrapping modulo 2^32.
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "sim.h"

namespace {

const size_t kValueCharacters = 29;  // the platform reads the value into 30 characters

bool IsProfileBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1a; }

std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsProfileBlank(text[begin])) ++begin;
    while (end > begin && IsProfileBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Relative ".\\name" paths are resolved against the current directory, as on Windows.
std::string HostPath(const char* fileName) {
    std::string path = fileName;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool ReadWholeFile(const char* fileName, std::string* text) {
    FILE* file = std::fopen(HostPath(fileName).c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text->append(buffer, n);
    std::fclose(file);
    if (text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
    return true;
}

// A file held in memory, as the disk would give it: a byte order mark is not part of the text.
const std::string* HeldFile(const sim::OverrideFiles& files, const char* fileName) {
    for (const auto& file : files.Files) {
        if (file.first != fileName) continue;
        if (file.second.compare(0, 3, "\xEF\xBB\xBF") != 0) return &file.second;
        static thread_local std::string withoutMark;
        withoutMark = file.second.substr(3);
        return &withoutMark;
    }
    return nullptr;
}

std::vector<std::string> SplitLines(const std::string& text) {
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
bool SectionHeader(const std::string& line, std::string* name) {
    if (line.empty() || line[0] != '[') return false;
    size_t close = line.rfind(']');
    if (close == std::string::npos) return false;
    *name = Trim(line.substr(1, close - 1));
    return true;
}

// Finds the key; `hasValue` is false for a key written without "=".
bool FindKey(const std::string& text, const std::string& section, const std::string& key, bool* hasValue,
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
std::string BufferedValue(const std::string& value) {
    bool quoted = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
    std::string rest = quoted ? value.substr(1) : value;
    std::string buffer = rest.substr(0, kValueCharacters);
    if (quoted && kValueCharacters + 1 >= rest.size() && !buffer.empty()) buffer.pop_back();
    return buffer;
}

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

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    std::string read = std::string(fileName ? fileName : "") + "|" + (section ? section : "") + "|" + (key ? key : "");
    sim::detail::MutableTrace().ProfileReads.push_back(read);
    sim::detail::RecordCall("GetPrivateProfileIntA", read.c_str(), std::to_string(defaultValue).c_str());
    if (section == nullptr || key == nullptr || fileName == nullptr) return (UINT)defaultValue;
    std::string fromDisk;
    const std::string* text = &fromDisk;
    if (const sim::OverrideFiles* files = sim::detail::OverrideFilesInUse()) {
        text = HeldFile(*files, fileName);
        if (text == nullptr) return (UINT)defaultValue;
    } else if (!ReadWholeFile(fileName, &fromDisk)) {
        return (UINT)defaultValue;
    }
    std::string wantedKey = Trim(key);
    if (wantedKey.empty()) return (UINT)defaultValue;
    bool hasValue = false;
    std::string value;
    if (!FindKey(*text, Trim(section), wantedKey, &hasValue, &value) || !hasValue) return (UINT)defaultValue;
    std::string buffer = BufferedValue(value);
    if (buffer.empty()) return (UINT)defaultValue;
    return ParseNumber(buffer);
}
