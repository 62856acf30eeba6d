// An override file read once: the answer GetPrivateProfileIntA gives for every section and
// key of it, found by the platform's rules (private_profile.cpp) when the index is made.
#pragma once

#include <string>
#include <unordered_map>

#include "platform.h"

namespace sim {

class ProfileIndex {
  public:
    // `text` is what the ANSI profile functions see (ProfileTextOfFile).
    explicit ProfileIndex(const std::string& text);

    // GetPrivateProfileIntA's answer for [section] key, or defaultValue.
    UINT Int(const char* section, const char* key, INT defaultValue) const;
    // True, with the number, when the file itself answers [section] key.
    bool Find(const char* section, const char* key, UINT* number) const;

  private:
    struct Answer {
        bool HasNumber;  // false: the platform gives the caller's default
        UINT Number;
    };
    using Keys = std::unordered_map<std::string, Answer>;
    // By the name as it is compared (lower case, up to a NUL): the first section of each name,
    // with the first key of each name in it. "" holds the lines before any section header.
    std::unordered_map<std::string, Keys> sections_;
};

}  // namespace sim
