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
    // The files before every kCheckpointEvery-th of them: an undo replays at most that many
    // edits, and a long list of edits holds few copies of the files.
    std::vector<OverrideSet> Checkpoints;
    std::vector<EntryEdit> Undone;  // the last undone last
    unsigned long Version = 0;
};

namespace console {

namespace {

const size_t kCheckpointEvery = 16;

// Keeps the files as they are before the next edit, when that edit starts a run.
void KeepCheckpoint(EditState& state) {
    if (state.Made.size() % kCheckpointEvery == 0) state.Checkpoints.push_back(state.Edited);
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
    if (record.Type != JournalRecord::Undo) KeepCheckpoint(state);
    if (record.Type == JournalRecord::Edit) {
        state.Made.push_back(record.Made);
        state.Undone.clear();
    } else {
        std::vector<EntryEdit>& from = record.Type == JournalRecord::Undo ? state.Made : state.Undone;
        std::vector<EntryEdit>& to = record.Type == JournalRecord::Undo ? state.Undone : state.Made;
        to.push_back(from.back());
        from.pop_back();
    }
    state.Checkpoints.resize((state.Made.size() + kCheckpointEvery - 1) / kCheckpointEvery);
    state.Edited = std::move(edited);
    state.Edited.Warnings = WarningsOf(state.Edited, state.EditsFolder);
    ++state.Version;
    return true;
}

JournalRecord RecordOf(JournalRecord::Kind kind) {
    JournalRecord record;
    record.Type = kind;
    return record;
}

// The journal's edits made over the baseline, each checked again (the baseline may have
// changed since it was made), and its undone ones kept for redo.
bool Replay(EditState& opened, const std::string& baselineFolder, std::string* error) {
    std::vector<JournalRecord> records, made, undone;
    if (!ReadJournal(opened.JournalPath, &records, &opened.JournalSize, error) ||
        !StacksOf(records, opened.JournalPath, &made, &undone, error))
        return false;
    opened.Edited = opened.Baseline;
    for (const JournalRecord& record : made) {
        OverrideSet next;
        std::string refusal;
        if (!WithEdit(opened.Edited, record.Made, &next, &refusal)) {
            *error = opened.JournalPath + ":" + std::to_string(record.Line) + ": an edit refused over " +
                     baselineFolder + " as it is now: " + refusal;
            return false;
        }
        KeepCheckpoint(opened);
        opened.Edited = std::move(next);
        opened.Made.push_back(record.Made);
    }
    for (const JournalRecord& record : undone) opened.Undone.push_back(record.Made);
    opened.Edited.Warnings = WarningsOf(opened.Edited, opened.EditsFolder);
    opened.Version = records.size();
    return true;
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
    opened.Journal = LockJournal(opened.JournalPath, error);
    if (opened.Journal < 0) return false;
    if (!Replay(opened, baselineFolder, error) ||
        !StartAppending(opened.Journal, opened.JournalPath, &opened.JournalSize, error) ||
        !SyncFolder(editsFolder, error)) {
        close(opened.Journal);
        return false;
    }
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
    size_t kept = state.Made.size() - 1, run = kept / kCheckpointEvery * kCheckpointEvery;
    OverrideSet edited = state.Checkpoints[run / kCheckpointEvery];
    for (size_t i = run; i < kept; ++i) {
        OverrideSet next;
        if (!WithEdit(edited, state.Made[i], &next, refusal)) return false;
        edited = std::move(next);
    }
    return Journaled(state, RecordOf(JournalRecord::Undo), std::move(edited), refusal);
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
