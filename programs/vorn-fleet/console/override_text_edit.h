// One entry of an override file set or removed in the file's bytes, changing only the lines of
// that entry: comments, order, line endings and encoding (UTF-16LE with its mark, or ANSI
// bytes as they are) stay as they were.
#pragma once

#include <string>

#include "override_entries.h"

namespace console {

// `bytes` with the entry set to `value` (a plain whole number): the value of the entry the
// players' PCs read now is replaced; an entry the file lacks goes after the last entry of the
// section they search, a section the file lacks at its end. An empty `bytes` (a missing file
// too) becomes an ANSI file with CRLF line ends.
std::string WithEntrySet(const std::string& bytes, const sim::EntryRead& entry, const std::string& value);

// `bytes` without the entry: every key of its name in the section the players' PCs search, so
// that none hidden today by the first is read instead of the library's default. False when the
// section holds no such key (the default already applies).
bool WithEntryRemoved(const std::string& bytes, const sim::EntryRead& entry, std::string* edited);

}  // namespace console
