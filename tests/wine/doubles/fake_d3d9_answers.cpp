#include "fake_d3d9_answers.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

namespace {

struct NamedResult {
    const char* Name;
    uint32_t Value;
};
const NamedResult kNamedResults[] = {
    {"ok", 0},
    {"S_OK", 0},
    {"S_FALSE", 1},
    {"E_FAIL", 0x80004005u},
    {"D3DERR_NOTAVAILABLE", 0x8876086Au},
    {"D3DERR_INVALIDCALL", 0x8876086Cu},
    {"D3DERR_OUTOFVIDEOMEMORY", 0x8876017Cu},
};

struct Text {
    const char* Begin;
    size_t Size;

    bool Is(const char* word) const { return strlen(word) == Size && memcmp(Begin, word, Size) == 0; }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

Text Trimmed(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    Text text = {begin, (size_t)(end - begin)};
    return text;
}

// A decimal or 0x-hexadecimal number of at most 32 bits.
bool ReadNumber(Text text, uint32_t* value) {
    bool hex = text.Size > 2 && text.Begin[0] == '0' && (text.Begin[1] == 'x' || text.Begin[1] == 'X');
    size_t at = hex ? 2 : 0;
    if (at == text.Size) return false;
    uint64_t number = 0;
    for (; at < text.Size; ++at) {
        char c = text.Begin[at];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = (unsigned)(c - '0');
        else if (hex && c >= 'a' && c <= 'f') digit = (unsigned)(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') digit = (unsigned)(c - 'A' + 10);
        else return false;
        number = number * (hex ? 16 : 10) + digit;
        if (number > 0xFFFFFFFFu) return false;
    }
    *value = (uint32_t)number;
    return true;
}

bool ReadResult(Text text, int32_t* result) {
    for (const NamedResult& named : kNamedResults)
        if (text.Is(named.Name)) {
            *result = (int32_t)named.Value;
            return true;
        }
    uint32_t number = 0;
    if (!ReadNumber(text, &number)) return false;
    *result = (int32_t)number;
    return true;
}

// "STATUS" or "STATUS ANSWER".
bool ReadCommandAnswer(Text text, FakeGinfAnswer* answer) {
    const char* end = text.Begin + text.Size;
    const char* gap = text.Begin;
    while (gap < end && !IsBlank(*gap)) ++gap;
    Text status = Trimmed(text.Begin, gap);
    Text rest = Trimmed(gap, end);
    answer->Given = true;
    answer->Answered = rest.Size != 0;
    return ReadResult(status, &answer->Status) && (!answer->Answered || ReadNumber(rest, &answer->Answer));
}

struct Reading {
    const char* Name;
    char* Error;
    size_t ErrorSize;

    bool Fail(unsigned line, const char* what) {
        snprintf(Error, ErrorSize, "%s:%u: %s", Name, line, what);
        return false;
    }
};

enum Key { kVendorId, kDeviceId, kCreateDevice, kCheckDeviceFormat, kCreateSurface, kLockRect, kCommand0, kKeys = kCommand0 + 7 };
const char* const kKeyNames[kKeys] = {"VendorId", "DeviceId", "CreateDevice", "CheckDeviceFormat",
                                      "CreateOffscreenPlainSurface", "LockRect", "Command0", "Command1",
                                      "Command2", "Command3", "Command4", "Command5", "Command6"};

int FindKey(Text key) {
    for (int k = 0; k < kKeys; ++k)
        if (key.Is(kKeyNames[k])) return k;
    return -1;
}

bool Store(int key, Text value, FakeD3d9Answers* answers) {
    switch (key) {
    case kVendorId: return ReadNumber(value, &answers->VendorId);
    case kDeviceId: return ReadNumber(value, &answers->DeviceId);
    case kCreateDevice: return ReadResult(value, &answers->CreateDevice);
    case kCheckDeviceFormat: return ReadResult(value, &answers->CheckDeviceFormat);
    case kCreateSurface: return ReadResult(value, &answers->CreateOffscreenPlainSurface);
    case kLockRect: return ReadResult(value, &answers->LockRect);
    default: return ReadCommandAnswer(value, &answers->Commands[key - kCommand0]);
    }
}

}  // namespace

bool ParseFakeD3d9Answers(const char* name, const char* text, size_t size, FakeD3d9Answers* answers, char* error,
                          size_t errorSize) {
    memset(answers, 0, sizeof *answers);
    Reading reading = {name, error, errorSize};
    if (size > kMostAnswersBytes) return reading.Fail(1, "the file is larger than 16 KB");
    bool seen[kKeys] = {};
    unsigned lineNumber = 0;
    const char* end = text + size;
    for (const char* line = text; line < end;) {
        ++lineNumber;
        const char* lineEnd = static_cast<const char*>(memchr(line, '\n', (size_t)(end - line)));
        if (lineEnd == nullptr) lineEnd = end;
        const char* next = lineEnd < end ? lineEnd + 1 : end;
        if (lineEnd > line && lineEnd[-1] == '\r') --lineEnd;
        if ((size_t)(lineEnd - line) > kMostAnswersLineBytes) return reading.Fail(lineNumber, "the line is longer than 200 bytes");
        if (memchr(line, '\0', (size_t)(lineEnd - line)) != nullptr) return reading.Fail(lineNumber, "a NUL byte");
        const char* content = line;
        for (const char* at = line; at < lineEnd; ++at)
            if (*at == '#' || *at == ';') {
                lineEnd = at;
                break;
            }
        line = next;
        Text whole = Trimmed(content, lineEnd);
        if (whole.Size == 0) continue;
        const char* equals = static_cast<const char*>(memchr(whole.Begin, '=', whole.Size));
        if (equals == nullptr) return reading.Fail(lineNumber, "not KEY = VALUE");
        int key = FindKey(Trimmed(whole.Begin, equals));
        if (key < 0) return reading.Fail(lineNumber, "an unknown key");
        if (seen[key]) return reading.Fail(lineNumber, "the key is given twice");
        seen[key] = true;
        if (!Store(key, Trimmed(equals + 1, whole.Begin + whole.Size), answers))
            return reading.Fail(lineNumber, key >= kCommand0 ? "not STATUS or STATUS ANSWER (numbers of 32 bits, or a result's name)"
                                                             : "not a number of 32 bits or a result's name");
    }
    if (!seen[kVendorId] || !seen[kDeviceId]) return reading.Fail(lineNumber + 1, "VendorId and DeviceId must be given");
    return true;
}

bool ReadFakeD3d9Answers(const char* path, FakeD3d9Answers* answers, char* error, size_t errorSize) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        snprintf(error, errorSize, "%s:0: cannot open the answers file (error %lu)", path, (unsigned long)GetLastError());
        return false;
    }
    char text[kMostAnswersBytes + 1];  // one byte more tells a file that is too large
    DWORD size = 0;
    BOOL read = ReadFile(file, text, sizeof text, &size, NULL);
    CloseHandle(file);
    if (!read) {
        snprintf(error, errorSize, "%s:0: cannot read the answers file (error %lu)", path, (unsigned long)GetLastError());
        return false;
    }
    return ParseFakeD3d9Answers(path, text, size, answers, error, errorSize);
}
