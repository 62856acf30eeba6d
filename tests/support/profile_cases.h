// The INI corpus of tests/data/profile_cases.txt: file bodies and the lookups made of them,
// each with the value the platform gives. The host tests hold the simulated PC to it, the
// Wine tests hold Wine's real GetPrivateProfileIntA to it, so the two cannot drift apart.
//
// Format, one item a line:
//   # ...                            comment; blank lines are ignored too
//   file NAME [ENCODING]             starts the body of the file NAME
//   |TEXT                            a body line: TEXT and a line break ("\n")
//   ~TEXT                            body text with no line break after it
//   lookup FILE SECTION KEY DEFAULT EXPECTED [wine=VALUE]
//                                    fields split at blanks; DEFAULT is signed, EXPECTED unsigned;
//                                    wine=VALUE: where Wine answers otherwise than Windows, what
//                                    Wine answers (EXPECTED is Windows' answer)
// Escapes in TEXT and in fields: \t tab, \r carriage return, \s space, \e nothing (an empty
// field), \\ backslash, \xHH any byte, \uHHHH the UTF-8 form of a UTF-16 code unit.
// ENCODING: the body, read as UTF-8 (a surrogate written with \uHHHH stays one code unit),
// is written to the file as utf-16le (with its byte order mark FF FE), utf-16be (FE FF) or
// utf-16le-unmarked (no mark); without it the body's bytes are the file's.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

struct ProfileFile {
    std::string Name;
    std::string Body;
};

struct ProfileLookup {
    int Line;  // in the data file, for messages
    std::string File;
    std::string Section;
    std::string Key;
    int Default;
    uint32_t Expected;            // Windows' answer
    bool WineDiffers;             // Wine answers WineExpected instead
    uint32_t WineExpected;
};

struct ProfileCorpus {
    std::vector<ProfileFile> Files;
    std::vector<ProfileLookup> Lookups;
    std::string Error;  // empty when the whole file was read
};

inline bool UnescapeProfileText(const std::string& text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out->push_back(text[i]);
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case 't': out->push_back('\t'); break;
            case 'r': out->push_back('\r'); break;
            case 's': out->push_back(' '); break;
            case 'e': break;
            case '\\': out->push_back('\\'); break;
            case 'u': {
                if (i + 4 >= text.size()) return false;
                std::string hex = text.substr(i + 1, 4);
                char* end = nullptr;
                unsigned long unit = strtoul(hex.c_str(), &end, 16);
                if (*end != 0) return false;
                if (unit < 0x80) {
                    out->push_back((char)unit);
                } else if (unit < 0x800) {
                    out->push_back((char)(0xC0 | (unit >> 6)));
                    out->push_back((char)(0x80 | (unit & 0x3F)));
                } else {
                    out->push_back((char)(0xE0 | (unit >> 12)));
                    out->push_back((char)(0x80 | ((unit >> 6) & 0x3F)));
                    out->push_back((char)(0x80 | (unit & 0x3F)));
                }
                i += 4;
                break;
            }
            case 'x': {
                if (i + 2 >= text.size()) return false;
                std::string hex = text.substr(i + 1, 2);
                char* end = nullptr;
                long byte = strtol(hex.c_str(), &end, 16);
                if (*end != 0) return false;
                out->push_back((char)byte);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

// UTF-16 code units of UTF-8 text, a three-byte form of a surrogate giving that unit alone.
inline bool Utf8ToUtf16(const std::string& utf8, std::vector<uint32_t>* units) {
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = (unsigned char)utf8[i];
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > utf8.size()) return false;
        uint32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            if (((unsigned char)utf8[i + k] & 0xC0) != 0x80) return false;
            code = code << 6 | ((unsigned char)utf8[i + k] & 0x3F);
        }
        i += length;
        if (code >= 0x10000) {
            units->push_back(0xD800 + ((code - 0x10000) >> 10));
            units->push_back(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units->push_back(code);
        }
    }
    return true;
}

// The file's bytes for a body in the given encoding ("" for the body's own bytes).
inline bool EncodeProfileBody(const std::string& encoding, const std::string& body, std::string* bytes) {
    if (encoding.empty()) {
        *bytes = body;
        return true;
    }
    std::vector<uint32_t> units;
    if (!Utf8ToUtf16(body, &units)) return false;
    bool bigEndian = encoding == "utf-16be";
    if (encoding == "utf-16le") *bytes = "\xFF\xFE";
    else if (bigEndian) *bytes = "\xFE\xFF";
    else if (encoding == "utf-16le-unmarked") bytes->clear();
    else return false;
    for (uint32_t unit : units) {
        char low = (char)(unit & 0xFF), high = (char)(unit >> 8);
        bytes->push_back(bigEndian ? high : low);
        bytes->push_back(bigEndian ? low : high);
    }
    return true;
}

inline ProfileCorpus ParseProfileCorpus(const std::string& text) {
    ProfileCorpus corpus;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<std::string> encodings;  // of each file, its body encoded once all is read
    auto fail = [&](const std::string& why) {
        corpus.Error = "line " + std::to_string(number) + ": " + why;
        return corpus;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '|' || line[0] == '~') {
            if (corpus.Files.empty()) return fail("body text before any file");
            std::string content;
            if (!UnescapeProfileText(line.substr(1), &content)) return fail("bad escape");
            corpus.Files.back().Body += content;
            if (line[0] == '|') corpus.Files.back().Body += "\n";
            continue;
        }
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        std::vector<std::string> fields;
        for (std::string word; words >> word;) {
            std::string field;
            if (!UnescapeProfileText(word, &field)) return fail("bad escape");
            fields.push_back(field);
        }
        if (verb == "file" && (fields.size() == 1 || fields.size() == 2)) {
            corpus.Files.push_back(ProfileFile{fields[0], ""});
            encodings.push_back(fields.size() == 2 ? fields[1] : "");
            std::string ignored;
            if (!EncodeProfileBody(encodings.back(), "", &ignored)) return fail("unknown encoding " + encodings.back());
        } else if (verb == "lookup" && (fields.size() == 5 || fields.size() == 6)) {
            char* end = nullptr;
            long defaultValue = strtol(fields[3].c_str(), &end, 10);
            if (*end != 0) return fail("bad default");
            unsigned long long expected = strtoull(fields[4].c_str(), &end, 10);
            if (*end != 0 || expected > 0xFFFFFFFFull) return fail("bad expected value");
            unsigned long long wine = 0;
            if (fields.size() == 6) {
                if (fields[5].compare(0, 5, "wine=") != 0) return fail("not understood: " + fields[5]);
                wine = strtoull(fields[5].c_str() + 5, &end, 10);
                if (*end != 0 || fields[5].size() == 5 || wine > 0xFFFFFFFFull) return fail("bad value for Wine");
            }
            corpus.Lookups.push_back(ProfileLookup{number, fields[0], fields[1], fields[2], (int)defaultValue,
                                                   (uint32_t)expected, fields.size() == 6, (uint32_t)wine});
        } else {
            return fail("not understood: " + line);
        }
    }
    for (size_t i = 0; i < corpus.Files.size(); ++i) {
        std::string bytes;
        if (!EncodeProfileBody(encodings[i], corpus.Files[i].Body, &bytes)) {
            corpus.Error = corpus.Files[i].Name + ": the body is not UTF-8";
            return corpus;
        }
        corpus.Files[i].Body = bytes;
    }
    return corpus;
}

inline ProfileCorpus LoadProfileCorpus(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ProfileCorpus corpus;
        corpus.Error = "cannot open " + path;
        return corpus;
    }
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    fclose(file);
    return ParseProfileCorpus(text);
}
