// Files of a folder as the host tools find them (POSIX): a name whatever its case, as Windows
// finds one, and a file read only when it is a regular file, without waiting on anything else.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bounded_file.h"

// The entries of `folder` named `name` when ASCII letters are compared without regard to case,
// sorted; a folder that holds none gives none. A folder that cannot be listed gives `name`
// itself, which can then only be opened as it is written.
std::vector<std::string> NamesIgnoringCase(const std::string& folder, const std::string& name);

// ReadBoundedFile for a file that must be a regular file: anything else at `path` (after
// links) is NotAFile, found without waiting, so that a FIFO nobody writes to cannot hold the
// reader.
FileReading ReadBoundedRegularFile(const std::string& path, size_t limit);

// What a file of this mode is, as a refusal names it: "a FIFO", "a socket", "a device",
// "a folder", "a symbolic link" or "not a regular file"; "" for a regular file.
const char* KindOfFile(unsigned mode);
