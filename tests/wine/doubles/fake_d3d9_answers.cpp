// Reads the Direct3D 9 double's answers file, its HRESULTs by number or by name.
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

// A view into the caller's buffer that is not NUL-terminated, so Size must travel with Begin and
// the view lasts only as long as that buffer.
struct Text {
    const char* Begin;
    size_t Size;

    // Comparing the lengths first keeps memcmp inside the view and stops a prefix from matching:
    // "S_O" is not "S_OK". Case counts.
    bool Is(const char* word) const { return strlen(word) == Size && memcmp(Begin, word, Size) == 0; }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Works on the half-open range from begin to end. A range of blanks alone gives a Size of 0, which
// callers test for "nothing here".
Text Trimmed(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    Text text = {begin, (size_t)(end - begin)};
    return text;
}

// A decimal or 0x-hexadecimal number of at most 32 bits.
bool ReadNumber(Text text, uint32_t* value) {
    // Needs a digit after the prefix: a bare "0x" is read as decimal and fails at the 'x'.
    bool hex = text.Size > 2 && text.Begin[0] == '0' && (text.Begin[1] == 'x' || text.Begin[1] == 'X');
    size_t at = hex ? 2 : 0;
    // Empty text is refused here, so a key with nothing after its '=' does not pass as 0.
    if (at == text.Size) return false;
    uint64_t number = 0;
    for (; at < text.Size; ++at) {
        char c = text.Begin[at];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = (unsigned)(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = (unsigned)(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = (unsigned)(c - 'A' + 10);
        else
            return false;
        number = number * (hex ? 16 : 10) + digit;
        // Checked after each digit, so number is at most 0xFFFFFFFF before the next step and the
        // 64-bit product cannot wrap, however many digits follow. 4294967295 is accepted,
        // 4294967296 is not.
        if (number > 0xFFFFFFFFu) return false;
    }
    *value = (uint32_t)number;
    return true;
}

// Tries the names first, then any number that ReadNumber takes. The 32 bits are kept as they are,
// so E_FAIL, 0x80004005, is stored as the negative int32_t -2147467259.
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

    // Returns false in every case, so a parser can report and leave in one return statement.
    // snprintf cuts the message to ErrorSize.
    bool Fail(unsigned line, const char* what) {
        snprintf(Error, ErrorSize, "%s:%u: %s", Name, line, what);
        return false;
    }
};

// Turns the command's index into a plain function, so that it fits the same Store pointer as the
// captureless lambdas in kKeys.
template <uint32_t Command>
bool StoreCommand(Text value, FakeD3d9Answers* answers) {
    return ReadCommandAnswer(value, &answers->Commands[Command]);
}

// The order matters: VendorId and DeviceId must stay at 0 and 1, and the commands must stay last
// and together, because the constants below the table rely on these positions.
const struct {
    const char* Name;
    bool (*Store)(Text value, FakeD3d9Answers* answers);
} kKeys[] = {
    {"VendorId", [](Text value, FakeD3d9Answers* answers) { return ReadNumber(value, &answers->VendorId); }},
    {"DeviceId", [](Text value, FakeD3d9Answers* answers) { return ReadNumber(value, &answers->DeviceId); }},
    {"CreateDevice", [](Text value, FakeD3d9Answers* answers) { return ReadResult(value, &answers->CreateDevice); }},
    {"CheckDeviceFormat",
     [](Text value, FakeD3d9Answers* answers) { return ReadResult(value, &answers->CheckDeviceFormat); }},
    {"CreateOffscreenPlainSurface",
     [](Text value, FakeD3d9Answers* answers) { return ReadResult(value, &answers->CreateOffscreenPlainSurface); }},
    {"LockRect", [](Text value, FakeD3d9Answers* answers) { return ReadResult(value, &answers->LockRect); }},
    {"Command0", StoreCommand<0>},
    {"Command1", StoreCommand<1>},
    {"Command2", StoreCommand<2>},
    {"Command3", StoreCommand<3>},
    {"Command4", StoreCommand<4>},
    {"Command5", StoreCommand<5>},
    {"Command6", StoreCommand<6>},
};
const int kKeyCount = sizeof kKeys / sizeof kKeys[0];
// With 13 keys and 7 commands this is 6, the index of Command0. It only chooses which message a
// bad value gets.
const int kFirstCommandKey = kKeyCount - (int)kFakeGinfCommands;
const int kVendorIdKey = 0, kDeviceIdKey = 1;

int FindKey(Text key) {
    for (int k = 0; k < kKeyCount; ++k)
        if (key.Is(kKeys[k].Name)) return k;
    return -1;
}

}  // namespace

// Takes the text line by line: cuts the comment, splits at '=', finds the key and lets its Store
// function parse the value straight into answers. It stops at the first error, when answers may be
// partly filled, so use them only after true.
bool ParseFakeD3d9Answers(const char* name, const char* text, size_t size, FakeD3d9Answers* answers, char* error,
                          size_t errorSize) {
    // Sets the defaults: a result that is not given is 0, which is S_OK, and each command starts
    // with Given false.
    memset(answers, 0, sizeof *answers);
    Reading reading = {name, error, errorSize};
    if (size > kMostAnswersBytes) return reading.Fail(1, "the file is larger than 16 KB");
    bool seen[kKeyCount] = {};
    unsigned lineNumber = 0;
    const char* end = text + size;
    for (const char* line = text; line < end;) {
        ++lineNumber;
        const char* lineEnd = static_cast<const char*>(memchr(line, '\n', (size_t)(end - line)));
        if (lineEnd == nullptr) lineEnd = end;
        // Found before the carriage return and the comment are cut off, since both move lineEnd
        // back.
        const char* next = lineEnd < end ? lineEnd + 1 : end;
        if (lineEnd > line && lineEnd[-1] == '\r') --lineEnd;
        // Measured before the comment is cut, so a comment counts towards the 200 bytes; the line
        // break does not.
        if ((size_t)(lineEnd - line) > kMostAnswersLineBytes)
            return reading.Fail(lineNumber, "the line is longer than 200 bytes");
        if (memchr(line, '\0', (size_t)(lineEnd - line)) != nullptr) return reading.Fail(lineNumber, "a NUL byte");
        const char* content = line;
        for (const char* at = line; at < lineEnd; ++at)
            if (*at == '#' || *at == ';') {
                lineEnd = at;
                break;
            }
        // Advanced here because the loop header has no step: the continue for a blank line would
        // otherwise read the same line for ever.
        line = next;
        Text whole = Trimmed(content, lineEnd);
        if (whole.Size == 0) continue;
        // The first '=' splits the line; a later one stays in the value, which then fails to
        // parse.
        const char* equals = static_cast<const char*>(memchr(whole.Begin, '=', whole.Size));
        if (equals == nullptr) return reading.Fail(lineNumber, "not KEY = VALUE");
        int key = FindKey(Trimmed(whole.Begin, equals));
        if (key < 0) return reading.Fail(lineNumber, "an unknown key");
        if (seen[key]) return reading.Fail(lineNumber, "the key is given twice");
        seen[key] = true;
        if (!kKeys[key].Store(Trimmed(equals + 1, whole.Begin + whole.Size), answers))
            return reading.Fail(lineNumber, key >= kFirstCommandKey
                                                ? "not STATUS or STATUS ANSWER (numbers of 32 bits, or a result's name)"
                                                : "not a number of 32 bits or a result's name");
    }
    if (!seen[kVendorIdKey] || !seen[kDeviceIdKey])
        return reading.Fail(lineNumber + 1, "VendorId and DeviceId must be given");
    return true;
}

bool ReadFakeD3d9Answers(const char* path, FakeD3d9Answers* answers, char* error, size_t errorSize) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        snprintf(error, errorSize, "%s:0: cannot open the answers file (error %lu)", path,
                 (unsigned long)GetLastError());
        return false;
    }
    char text[kMostAnswersBytes + 1];  // one byte more tells a file that is too large
    DWORD size = 0;
    // A file of 20000 bytes yields 16385 here, one above the limit, and ParseFakeD3d9Answers
    // refuses it.
    BOOL read = ReadFile(file, text, sizeof text, &size, NULL);
    CloseHandle(file);
    if (!read) {
        snprintf(error, errorSize, "%s:0: cannot read the answers file (error %lu)", path,
                 (unsigned long)GetLastError());
        return false;
    }
    return ParseFakeD3d9Answers(path, text, size, answers, error, errorSize);
}
