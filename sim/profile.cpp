// GetPrivateProfileIntA over real files, with the platform's parsing rules: names match
// without regard to case, only the first matching section is searched and its first matching
// key wins, blanks around the value are dropped, one pair of matching quotes is taken off, at
// most 29 characters of the value are read, and the number is read with an optional sign and
// the lower-case prefixes 0x, 0o and 0b, stopping at the first other character and wrapping
// modulo 2^32.
#include <cctype>
#include <cstdio>
#include <string>
#include <strings.h>

#include "sim.h"

namespace {

std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    return text.substr(begin, end - begin);
}

// Relative ".\\name" paths are resolved against the current directory, as on Windows.
std::string HostPath(const char* fileName) {
    std::string path = fileName;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool FindValue(FILE* file, const char* section, const char* key, std::string* value) {
    std::string line;
    bool inSection = false;
    int c;
    bool more = true;
    while (more) {
        line.clear();
        while ((c = std::fgetc(file)) != EOF && c != '\n') line.push_back((char)c);
        more = c != EOF;
        std::string text = Trim(line);
        if (!text.empty() && text[0] == '[') {
            size_t close = text.rfind(']');
            std::string name = Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            if (inSection) return false;
            inSection = strcasecmp(name.c_str(), section) == 0;
            continue;
        }
        if (!inSection) continue;
        size_t equals = text.find('=');
        if (equals == std::string::npos) continue;
        if (strcasecmp(Trim(text.substr(0, equals)).c_str(), key) != 0) continue;
        *value = Trim(text.substr(equals + 1));
        return true;
    }
    return false;
}

const size_t kValueCharacters = 29;  // the platform reads the value into 30 characters

std::string Unquote(const std::string& text) {
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
        return text.substr(1, text.size() - 2);
    return text;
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
        else if (std::isalpha((unsigned char)*p)) digit = (UINT)(std::tolower((unsigned char)*p) - 'a' + 10);
        else break;
        if (digit >= base) break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

}  // namespace

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    sim::detail::MutableTrace().ProfileReads.push_back(std::string(fileName ? fileName : "") + "|" +
                                                       (section ? section : "") + "|" + (key ? key : ""));
    if (section == nullptr || key == nullptr || fileName == nullptr) return (UINT)defaultValue;
    FILE* file = std::fopen(HostPath(fileName).c_str(), "rb");
    if (file == nullptr) return (UINT)defaultValue;
    std::string value;
    bool found = FindValue(file, section, key, &value);
    std::fclose(file);
    value = Unquote(value);
    if (!found || value.empty()) return (UINT)defaultValue;
    return ParseNumber(value.substr(0, kValueCharacters));
}
