// The pending edits: a stack of edits made and one of edits undone over the baseline's files,
// each change on the journal's disk before it is taken.
#include "console/edit_state.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/edit_journal.h"
#include "console/override_set_edit.h"
#include "console/override_set_save.h"

struct console::EditState {
    std::string EditsFolder, JournalPath;
    int Journal = -1;
    size_t JournalSize = 0;
    OverrideSet Baseline, Edited;
    std::vector<EntryEdit> Made;    // the pending edits, oldest first
    std::vector<EntryEdit> Undone;  // the last undone last
    unsigned long Version = 0;
};

namespace console {

namespace {

// The baseline's files with the edits made, in order.
bool Replayed(const OverrideSet& baseline, const std::vector<EntryEdit>& made, OverrideSet* edited,
              std::string* refusal) {
    *edited = baseline;
    for (const EntryEdit& edit : made) {
        OverrideSet next;
        if (!WithEdit(*edited, edit, &next, refusal)) return false;
        *edited = std::move(next);
    }
    return true;
}

// The stacks the journal's records leave, each edit with its line; false with `error` for an
// undo or redo with nothing to take.
bool StacksOf(const std::vector<JournalRecord>& records, const std::string& path, std::vector<JournalRecord>* made,
              std::vector<JournalRecord>* undone, std::string* error) {
    for (const JournalRecord& record : records) {
        std::vector<JournalRecord>* from = record.Type == JournalRecord::Undo ? made : undone;
        std::vector<JournalRecord>* to = record.Type == JournalRecord::Undo ? undone : made;
        if (record.Type == JournalRecord::Edit) {
            made->push_back(record);
            undone->clear();
            continue;
        }
        if (from->empty()) {
            *error = path + ":" + std::to_string(record.Line) + ": " +
                     (record.Type == JournalRecord::Undo ? "undo with no edit to undo" : "redo with no undo to redo");
            return false;
        }
        to->push_back(from->back());
        from->pop_back();
    }
    return true;
}

bool SameFolder(const std::string& a, const std::string& b) {
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The new state taken once its record is on disk: its files, and the edit made, or the one
// undone or redone moved between the stacks.
bool Journaled(EditState& state, const JournalRecord& record, OverrideSet&& edited, std::string* refusal) {
    if (!AppendRecord(state.Journal, state.JournalPath, record, &state.JournalSize, refusal)) return false;
    state.Edited = std::move(edited);
    state.Edited.Warnings = WarningsOf(state.Edited, state.EditsFolder);
    if (record.Type == JournalRecord::Edit) {
        state.Made.push_back(record.Made);
        state.Undone.clear();
    } else {
        std::vector<EntryEdit>& from = record.Type == JournalRecord::Undo ? state.Made : state.Undone;
        std::vector<EntryEdit>& to = record.Type == JournalRecord::Undo ? state.Undone : state.Made;
        to.push_back(from.back());
        from.pop_back();
    }
    ++state.Version;
    return true;
}

JournalRecord RecordOf(JournalRecord::Kind kind) {
    JournalRecord record;
    record.Type = kind;
    return record;
}

}  // namespace

bool OpenEdits(const std::string& baselineFolder, const std::string& editsFolder, EditState** state,
               std::string* error) {
    *state = nullptr;
    EditState opened;
    if (!LoadOverrideSet(baselineFolder, &opened.Baseline, error)) return false;
    if (mkdir(editsFolder.c_str(), 0755) != 0 && errno != EEXIST) {
        *error = editsFolder + ": cannot make the edits folder: " + strerror(errno);
        return false;
    }
    struct stat status;
    if (stat(editsFolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        *error = editsFolder + ": not a folder";
        return false;
    }
    if (SameFolder(baselineFolder, editsFolder)) {
        *error = editsFolder + ": the folder of the baseline, which is never written: name another for the edits";
        return false;
    }
    opened.EditsFolder = editsFolder;
    opened.JournalPath = editsFolder + "/" + kJournalName;
    std::vector<JournalRecord> records, made, undone;
    if (!ReadJournal(opened.JournalPath, &records, &opened.JournalSize, error) ||
        !StacksOf(records, opened.JournalPath, &made, &undone, error))
        return false;
    // Each edit is checked again: the baseline may have changed since it was made.
    opened.Edited = opened.Baseline;
    for (const JournalRecord& record : made) {
        OverrideSet next;
        std::string refusal;
        if (!WithEdit(opened.Edited, record.Made, &next, &refusal)) {
            *error = opened.JournalPath + ":" + std::to_string(record.Line) + ": an edit refused over " +
                     baselineFolder + " as it is now: " + refusal;
            return false;
        }
        opened.Edited = std::move(next);
        opened.Made.push_back(record.Made);
    }
    for (const JournalRecord& record : undone) opened.Undone.push_back(record.Made);
    opened.Edited.Warnings = WarningsOf(opened.Edited, editsFolder);
    opened.Version = records.size();
    opened.Journal = OpenJournalForAppending(opened.JournalPath, opened.JournalSize, error);
    if (opened.Journal < 0) return false;
    struct stat written;
    if (fstat(opened.Journal, &written) != 0 || !SyncFolder(editsFolder, error)) {
        if (error->empty()) *error = opened.JournalPath + ": cannot read the journal's size";
        close(opened.Journal);
        return false;
    }
    opened.JournalSize = (size_t)written.st_size;
    *state = new EditState(std::move(opened));
    return true;
}

void CloseEdits(EditState* state) {
    if (state == nullptr) return;
    if (state->Journal >= 0) close(state->Journal);
    delete state;
}

unsigned long EditVersion(const EditState& state) { return state.Version; }

bool ApplyEdit(EditState& state, const EntryEdit& edit, std::string* refusal) {
    OverrideSet edited;
    JournalRecord record;
    record.Made = edit;
    return WithEdit(state.Edited, edit, &edited, refusal) && Journaled(state, record, std::move(edited), refusal);
}

bool Undo(EditState& state, std::string* refusal) {
    if (state.Made.empty()) {
        *refusal = "no edit to undo";
        return false;
    }
    std::vector<EntryEdit> made(state.Made.begin(), state.Made.end() - 1);
    OverrideSet edited;
    return Replayed(state.Baseline, made, &edited, refusal) &&
           Journaled(state, RecordOf(JournalRecord::Undo), std::move(edited), refusal);
}

bool Redo(EditState& state, std::string* refusal) {
    if (state.Undone.empty()) {
        *refusal = "no undone edit to redo";
        return false;
    }
    OverrideSet edited;
    return WithEdit(state.Edited, state.Undone.back(), &edited, refusal) &&
           Journaled(state, RecordOf(JournalRecord::Redo), std::move(edited), refusal);
}

std::vector<EntryEdit> PendingEdits(const EditState& state) { return state.Made; }

const OverrideSet& BaselineSet(const EditState& state) { return state.Baseline; }
const OverrideSet& EditedSet(const EditState& state) { return state.Edited; }

bool Save(EditState& state, std::vector<SavedFile>* written, std::string* error) {
    return SaveOverrideSet(state.Edited, state.EditsFolder, written, error);
}

}  // namespace console
