// Reads and appends the journal of pending edits: lines of tab-separated fields after a first
// line that names the format, each read within bounds.
#include "console/edit_journal.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include "bounded_file.h"
#include "folder_files.h"

namespace console {

const char kJournalName[] = "edits.journal";

namespace {

const char kFirstLine[] = "vorn-fleet pending edits 1";
// An operator makes some thousands of edits; far more is no journal this program wrote.
const size_t kMaxJournalBytes = 16u << 20;
const size_t kMaxLineBytes = 256;
const size_t kMaxRecords = 50000;

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// A field as this program writes it: a name or number of letters, digits, dots, "_" and "-".
bool IsPlainField(const std::string& field) {
    if (field.empty()) return false;
    for (char c : field)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    return true;
}

// One record of a line; "" when it is one, otherwise what is wrong with it.
std::string ParseRecord(const std::string& line, JournalRecord* record) {
    std::vector<std::string> fields = Fields(line);
    const std::string& kind = fields[0];
    if (kind == "undo" || kind == "redo") {
        if (fields.size() != 1) return kind + " takes nothing after it";
        record->Type = kind == "undo" ? JournalRecord::Undo : JournalRecord::Redo;
        return "";
    }
    if (kind != "set" && kind != "remove") return "not a record (set, remove, undo or redo)";
    size_t wanted = kind == "set" ? 5 : 4;
    if (fields.size() != wanted)
        return kind + " takes " + std::to_string(wanted - 1) + " tab-separated fields, not " +
               std::to_string(fields.size() - 1);
    for (size_t i = 1; i < fields.size(); ++i)
        if (!IsPlainField(fields[i])) return "field " + std::to_string(i + 1) + " is empty or not a plain name";
    record->Type = JournalRecord::Edit;
    record->Made.Entry = {fields[1], fields[2], fields[3]};
    record->Made.Remove = kind == "remove";
    record->Made.Value = kind == "set" ? fields[4] : "";
    return "";
}

std::string LineOf(const JournalRecord& record) {
    if (record.Type == JournalRecord::Undo) return "undo\n";
    if (record.Type == JournalRecord::Redo) return "redo\n";
    const EntryEdit& edit = record.Made;
    std::string line = std::string(edit.Remove ? "remove" : "set") + "\t" + edit.Entry.File + "\t" +
                       edit.Entry.Section + "\t" + edit.Entry.Key;
    return line + (edit.Remove ? "" : "\t" + edit.Value) + "\n";
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += (size_t)wrote;
    }
    return true;
}

std::string Failed(const std::string& path, const char* what) { return path + ": " + what + ": " + strerror(errno); }

}  // namespace

bool ReadJournal(const std::string& path, std::vector<JournalRecord>* records, size_t* kept, std::string* error) {
    records->clear();
    *kept = 0;
    FileReading read = ReadBoundedRegularFile(path, kMaxJournalBytes);
    if (read.Result == FileReading::CannotOpen && read.Error == ENOENT) return true;
    if (read.Result != FileReading::Read) {
        *error = path + ": " + FileProblem(read, kMaxJournalBytes);
        return false;
    }
    const std::string& text = read.Text;
    size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string at = path + ":" + std::to_string(line + 1) + ": ";
        if (end == std::string::npos) {
            // Cut short by a kill, so never answered; but only the start of a line this program
            // writes can be that.
            std::string rest = text.substr(start);
            bool cutShort = line == 0 ? std::string(kFirstLine).compare(0, rest.size(), rest) == 0
                                   : rest.size() <= kMaxLineBytes;
            if (cutShort) break;
            *error = at + "not a journal of pending edits (a last line without its line end that no append "
                          "could have cut short)";
            return false;
        }
        ++line;
        if (end - start > kMaxLineBytes) {
            *error = at + "a line of more than " + std::to_string(kMaxLineBytes) + " bytes";
            return false;
        }
        std::string content = text.substr(start, end - start);
        start = end + 1;
        if (line == 1) {
            if (content != kFirstLine) {
                *error = at + "not a journal of pending edits (its first line is not \"" + std::string(kFirstLine) + "\")";
                return false;
            }
            continue;
        }
        if (records->size() >= kMaxRecords) {
            *error = at + "more than " + std::to_string(kMaxRecords) + " records";
            return false;
        }
        JournalRecord record;
        std::string wrong = ParseRecord(content, &record);
        if (!wrong.empty()) {
            *error = at + wrong;
            return false;
        }
        record.Line = line;
        records->push_back(record);
    }
    *kept = start;
    return true;
}

int LockJournal(const std::string& path, std::string* error) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = Failed(path, "cannot open the journal");
        return -1;
    }
    // The console's worker processes share the lock it took before forking them: after a kill,
    // they let go of it only as they exit, a moment after the console itself. A console started
    // again at once waits that moment out, and no longer, before it says another holds the
    // journal.
    const int kWaitMs = 1000, kStepMs = 10;
    int locked = -1;
    for (int waited = 0; (locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK && waited < kWaitMs;
         waited += kStepMs)
        usleep(kStepMs * 1000);
    if (locked != 0) {
        *error = errno == EWOULDBLOCK ? path + ": the journal is in use by another program (a console over the same "
                                               "edits folder)"
                                      : Failed(path, "cannot lock the journal");
        close(fd);
        return -1;
    }
    return fd;
}

bool StartAppending(int journal, const std::string& path, size_t* size, std::string* error) {
    bool ok = ftruncate(journal, (off_t)*size) == 0 && lseek(journal, 0, SEEK_END) >= 0;
    if (ok && *size == 0) {
        std::string first = std::string(kFirstLine) + "\n";
        ok = WriteAll(journal, first);
        *size = first.size();
    }
    if (!ok || fsync(journal) != 0) {
        *error = Failed(path, "cannot write the journal");
        return false;
    }
    return true;
}

bool AppendRecord(int journal, const std::string& path, const JournalRecord& record, size_t* size,
                  std::string* error) {
    std::string line = LineOf(record);
    if (WriteAll(journal, line) && fsync(journal) == 0) {
        *size += line.size();
        return true;
    }
    *error = Failed(path, "cannot write the journal");
    // What part of the line was written is cut off, so that the next append starts a line.
    if (ftruncate(journal, (off_t)*size) != 0 || lseek(journal, 0, SEEK_END) < 0) *error += " (nor cut back)";
    return false;
}

}  // namespace console
