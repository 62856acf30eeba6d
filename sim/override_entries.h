// The entries of an override file that the players' PCs read otherwise than they look: a
// value the library takes otherwise than it is written, a section or key it never asks for,
// an entry that a first one of its name hides. Judged from the platform's own reading of the
// file (override_file_index.h), so that what is said is what GetPrivateProfileIntA answers.
#pragma once

#include <string>
#include <vector>

#include "override_file_text.h"

namespace sim {

// The warnings for the entries of `text` (what the ANSI profile functions see in the file
// `file`), each on its line. `linesBeforeAnySection`: warn of entries before the first
// section header (false where a warning already covers them).
std::vector<ProfileFileWarning> OverrideEntryWarnings(const OverrideFileName& file, const std::string& text,
                                                      bool linesBeforeAnySection);

// An entry the library reads, named as it asks for it.
struct EntryRead {
    const char* File;     // the name the library asks for (".\\evalPerformance.ini"...)
    std::string Section;  // "legacyNV", "10de", "1002", "8086" or "BV"
    std::string Key;      // a device key in lower-case hexadecimal, or "8gmax"
    unsigned Default;     // what a missing entry reads as
    unsigned Highest;     // a larger value grades as this one does
};

// [section] key of `file` (names compared as the platform compares them), as the library
// reads it; false, with `why` saying what it reads instead, for an entry it never asks for.
bool FindEntryRead(const OverrideFileName& file, const std::string& section, const std::string& key, EntryRead* entry,
                   std::string* why);

// What the players' PCs read of `value` written as the entry, when that is not the value as
// written or the value is beyond what the entry uses: "[SECTION] KEY: what is read"; "" when
// it reads as written and counts.
std::string EntryValueProblem(const OverrideFileName& file, const EntryRead& entry, const std::string& value);

}  // namespace sim
