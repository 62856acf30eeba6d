// Override files as Windows' profile functions read them: the bytes on disk, the text the
// ANSI functions (GetPrivateProfileIntA) then look through, and what in a file Windows reads
// differently from how an editor shows it.
#pragma once

#include <string>
#include <vector>

namespace sim {

// The override files the library reads: the name it asks for, and the file's name in the
// folder (the current directory) that holds it.
struct OverrideFileName {
    const char* Asked;
    const char* InFolder;
};
extern const OverrideFileName kOverrideFileNames[2];

// The text the ANSI profile functions see in a file's bytes, in code page 936:
// - a file that starts with the UTF-16LE byte order mark (FF FE) is UTF-16LE text: each code
//   unit is converted as WideCharToMultiByte converts it, a character with no GBK form (a
//   surrogate, alone or in a pair, counts as one such character for each of its units)
//   becoming "?"; a NUL unit stays a NUL byte; an odd last byte is not read;
// - any other file is ANSI text, read byte for byte. Windows recognises no other mark: the
//   bytes of a UTF-8 (EF BB BF) or UTF-16BE (FE FF) byte order mark are part of line 1.
std::string OverrideFileText(const std::string& bytes);

// What Windows reads in a file otherwise than it looks: each warning with the line it is on
// (1 for the first), or 0 when it is about the whole file.
struct ProfileFileWarning {
    int Line;
    std::string What;
};
std::vector<ProfileFileWarning> ProfileFileWarnings(const std::string& bytes);

// Those, and the warnings of entries that the library reads otherwise than they look
// (override_entries.h), by line: what the tools say of the override file `file`.
std::vector<ProfileFileWarning> OverrideFileWarnings(const OverrideFileName& file, const std::string& bytes);

// "FILE:LINE: what" (or "FILE: what"), a line for each warning.
std::string DescribeProfileFileWarnings(const std::string& file, const std::vector<ProfileFileWarning>& warnings);

}  // namespace sim
