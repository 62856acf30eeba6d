// Names found in a folder as Windows finds them: whatever the case of their letters.
#pragma once

#include <string>
#include <vector>

// The entries of `folder` named `name` when ASCII letters are compared without regard to case,
// sorted; a folder that holds none gives none. A folder that cannot be listed gives `name`
// itself, which can then only be opened as it is written.
std::vector<std::string> NamesIgnoringCase(const std::string& folder, const std::string& name);
