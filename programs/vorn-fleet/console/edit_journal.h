// The journal of the pending edits: every edit, undo and redo appended as one line and on disk
// before it is answered, read back when the edits are opened again. Its format is in
// docs/formats.md.
#pragma once

#include <string>
#include <vector>

#include "console/edit_state.h"

namespace console {

// The journal's name in the edits folder.
extern const char kJournalName[];

struct JournalRecord {
    enum Kind { Edit, Undo, Redo };
    Kind Type = Edit;
    EntryEdit Made;  // Edit: as it was made
    int Line = 0;    // its line in the journal
};

// The records of the journal at `path`, oldest first; a missing file holds none. A last line
// without its line end is an append that a kill cut short, never answered: not a record, and
// `kept` is the size of the journal without it. False with `error` as "FILE:LINE: what is
// wrong" (or "FILE: what is wrong") for a journal that cannot be read.
bool ReadJournal(const std::string& path, std::vector<JournalRecord>* records, size_t* kept, std::string* error);

// The journal at `path` (made empty when there is none), held by this process alone until the
// descriptor is closed, so that two programs never append to one journal: a descriptor, or -1
// with `error`.
int LockJournal(const std::string& path, std::string* error);

// Cuts the locked journal to the `size` bytes ReadJournal kept (its first line written when
// that is none, and `size` then its length), ready for appending. False with `error`.
bool StartAppending(int journal, const std::string& path, size_t* size, std::string* error);

// Appends the record as one line and flushes it to disk; `size` is the journal's size, which
// a failed append leaves it at. False with `error`.
bool AppendRecord(int journal, const std::string& path, const JournalRecord& record, size_t* size,
                  std::string* error);

}  // namespace console
