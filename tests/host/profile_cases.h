// The INI corpus of tests/data/profile_cases.txt: file bodies and the lookups made of them,
// each with the value the platform gives. The host tests hold the simulated PC to it, the
// Wine tests hold Wine's real GetPrivateProfileIntA to it, so the two cannot drift apart.
//
// Format, one item a line:
//   # ...                            comment; blank lines are ignored too
//   file NAME                        starts the body of the file NAME
//   |TEXT                            a body line: TEXT and a line break ("\n")
//   ~TEXT                            body text with no line break after it
//   lookup FILE SECTION KEY DEFAULT EXPECTED
//                                    fields split at blanks; DEFAULT is signed, EXPECTED unsigned
// Escapes in TEXT and in fields: \t tab, \r carriage return, \s space, \e nothing (an empty
// field), \\ backslash, \xHH any byte.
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
    uint32_t Expected;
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

inline ProfileCorpus ParseProfileCorpus(const std::string& text) {
    ProfileCorpus corpus;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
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
        if (verb == "file" && fields.size() == 1) {
            corpus.Files.push_back(ProfileFile{fields[0], ""});
        } else if (verb == "lookup" && fields.size() == 5) {
            char* end = nullptr;
            long defaultValue = strtol(fields[3].c_str(), &end, 10);
            if (*end != 0) return fail("bad default");
            unsigned long long expected = strtoull(fields[4].c_str(), &end, 10);
            if (*end != 0 || expected > 0xFFFFFFFFull) return fail("bad expected value");
            corpus.Lookups.push_back(
                ProfileLookup{number, fields[0], fields[1], fields[2], (int)defaultValue, (uint32_t)expected});
        } else {
            return fail("not understood: " + line);
        }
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
