// An override file read once: the answer GetPrivateProfileIntA gives for every section and
// key of it, found by the platform's rules (private_profile.cpp) when the index is made.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "platform.h"

namespace sim {

// A line that is a section header or a key, as the platform reads it.
struct ProfileLine {
    int Line;            // as an editor counts lines (CR, LF and CRLF each end one), 1 for the first
    bool IsSection;      // "[name]"; otherwise a key, with or without "="
    std::string Name;    // as the platform compares it: lower case, up to a NUL
    std::string Shown;   // as written, without the blanks around it (and without the brackets)
    bool HasEquals;      // a key with "=": Value is what follows it, without the blanks
    std::string Value;
};

// A section's or key's name as the platform compares it: without the blanks around it, ASCII
// letters in lower case, and only up to a NUL.
std::string ComparedProfileName(const std::string& name);

// Each such line of `text` (what the ANSI profile functions see, OverrideFileText), in order.
void ForEachProfileLine(const std::string& text, const std::function<void(const ProfileLine&)>& each);

// A key line an operator wrote as a comment (";..." or "#..."): Windows has no comments and
// reads it as a key, which no caller asks for, so what it holds is no entry of the file.
bool IsWrittenAsComment(const ProfileLine& line);

// What the platform makes of a key's value.
struct ProfileAnswer {
    bool HasNumber;  // false: the platform gives the caller's default
    UINT Number;
    bool AsWritten;  // the number is what the value shows: every character of it read (but a
                     // pair of quotes), with no minus sign and nothing lost to wrapping
};

class OverrideFileIndex {
  public:
    // `text` is what the ANSI profile functions see (OverrideFileText).
    explicit OverrideFileIndex(const std::string& text);

    // GetPrivateProfileIntA's answer for [section] key, or defaultValue.
    UINT Int(const char* section, const char* key, INT defaultValue) const;
    // True, with the number, when the file itself answers [section] key.
    bool Find(const char* section, const char* key, UINT* number) const;
    // The answer the file holds for [section] key, whether or not it has a number; nullptr
    // when the file holds no such key.
    const ProfileAnswer* Answer(const char* section, const char* key) const;

  private:
    using Keys = std::unordered_map<std::string, ProfileAnswer>;
    // By the name as it is compared (lower case, up to a NUL): the first section of each name,
    // with the first key of each name in it. "" holds the lines before any section header.
    std::unordered_map<std::string, Keys> sections_;
};

}  // namespace sim
