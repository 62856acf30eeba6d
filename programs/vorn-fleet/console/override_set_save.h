// A set of override files written into a folder as a whole set, each file whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "console/edit_state.h"

namespace console {

// Writes each file of `set` into `folder` under its name there, and takes away the set's other
// files (whatever the case of their names), so that the folder reads as the set; `written`
// gets each file written. False with `error` ("FILE: what is wrong"), the folder's files as
// they were when no file could be written.
bool SaveOverrideSet(const OverrideSet& set, const std::string& folder, std::vector<SavedFile>* written,
                     std::string* error);

// Flushes the folder's names to disk, so that a file made or renamed in it stays so after a
// crash. False with `error`.
bool SyncFolder(const std::string& folder, std::string* error);

}  // namespace console
