// An override set with one more edit: the file's bytes edited, and checked to read as meant.
#pragma once

#include <string>

#include "console/edit_state.h"

namespace console {

// `from` with `edit` made (its warnings left as they were): false, with `refusal`, for an edit
// the checks of entry_rules.h refuse, a removal of an entry the file lacks, or an edit the
// players' PCs would not read as meant in the file as it stands.
bool WithEdit(const OverrideSet& from, const EntryEdit& edit, OverrideSet* to, std::string* refusal);

// What the tools say of the set's files, shown as in `folder` (pc_grading.h's Warnings).
std::string WarningsOf(const OverrideSet& set, const std::string& folder);

// The bytes of `asked` (".\\evalPerformance.ini"...) in the set; false when the set lacks it.
bool FileOfSet(const OverrideSet& set, const char* asked, std::string* bytes);

}  // namespace console
