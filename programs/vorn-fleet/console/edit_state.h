// The operator's pending edits of the override files, over a baseline folder that is never
// written: set or remove one entry at a time, undo and redo, journaled in the edits folder as
// they are made so that a server killed at any moment starts again with them, and saved as
// whole files into that folder.
#pragma once

#include <string>
#include <vector>

#include "grading/pc_grading.h"

namespace console {

// One entry of an override file as the library asks for it: File is the name the library
// asks for ("evalPerformance.ini" or "Tolkgameset.ini"), Section and Key as it reads them.
struct EntryName {
    std::string File;
    std::string Section;
    std::string Key;
};

// Set Entry to Value (a plain whole number the library reads as written), or remove it
// (Remove: the library's default applies).
struct EntryEdit {
    EntryName Entry;
    bool Remove = false;
    std::string Value;
};

struct EditState;  // defined in edit_state.cpp

// The edits folder's journal read back over the baseline (DIR); the folder is made if missing.
// False with `error` as "FILE:LINE: what is wrong" for a journal that cannot be read: it is
// refused, never dropped.
bool OpenEdits(const std::string& baselineFolder, const std::string& editsFolder, EditState** state,
               std::string* error);
void CloseEdits(EditState* state);

// The state's version: changes with every edit, undo and redo (for If-Match).
unsigned long EditVersion(const EditState& state);

// Applies the edit after checking it (a value outside what the entry can use, or one the
// library would read otherwise than it looks, is refused with `refusal` saying what the
// player's PC would read); journaled on disk before it returns true. A refused edit changes
// nothing.
bool ApplyEdit(EditState& state, const EntryEdit& edit, std::string* refusal);
bool Undo(EditState& state, std::string* refusal);  // false: nothing to undo, or the journal failed
bool Redo(EditState& state, std::string* refusal);

// Whether the last ApplyEdit, Undo or Redo that returned false failed on the disk (the journal
// could not be written) rather than being refused: a fault of the server, not of the request.
bool JournalFailed(const EditState& state);

// The pending edits, oldest first (undone ones left out), each as made.
std::vector<EntryEdit> PendingEdits(const EditState& state);

// The baseline's files with the pending edits, as Save would write them: what the players' PCs
// would read after the save, byte for byte.
const OverrideSet& BaselineSet(const EditState& state);
const OverrideSet& EditedSet(const EditState& state);

// The entries whose value differs between two sets (for grading again only the PCs that read
// one of them).
std::vector<EntryName> EntriesThatDiffer(const OverrideSet& a, const OverrideSet& b);

// Writes the edited files into the edits folder, each whole or not at all; `written` gets
// each path with its SHA-256 in hex.
struct SavedFile {
    std::string Path;
    std::string Sha256;
};
bool Save(EditState& state, std::vector<SavedFile>* written, std::string* error);

}  // namespace console
