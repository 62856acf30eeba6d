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

}  // namespace sim
