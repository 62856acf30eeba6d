// Makes one edit in a set of override files.
#include "console/override_set_edit.h"

#include "console/entry_rules.h"
#include "console/override_text_edit.h"
#include "override_file_index.h"
#include "override_file_text.h"
#include "text_encoding.h"

namespace console {

namespace {

// Whether the players' PCs read the entry as the edit meant: the value as written, or after a
// removal the library's default.
bool ReadsAsMeant(const std::string& bytes, const sim::EntryRead& entry, const EntryEdit& edit) {
    sim::OverrideFileIndex index(sim::OverrideFileText(bytes));
    const sim::ProfileAnswer* answer = index.Answer(entry.Section.c_str(), entry.Key.c_str());
    if (edit.Remove) return answer == nullptr || !answer->HasNumber;
    return answer != nullptr && answer->HasNumber && answer->AsWritten && std::to_string(answer->Number) == edit.Value;
}

}  // namespace

bool FileOfSet(const OverrideSet& set, const char* asked, std::string* bytes) {
    for (const auto& file : set.Files.Files)
        if (file.first == asked) {
            *bytes = file.second;
            return true;
        }
    return false;
}

bool WithEdit(const OverrideSet& from, const EntryEdit& edit, OverrideSet* to, std::string* refusal) {
    const sim::OverrideFileName* file;
    sim::EntryRead entry;
    if (!CheckEdit(edit, &file, &entry, refusal)) return false;
    std::string bytes, edited;
    bool present = FileOfSet(from, file->Asked, &bytes);
    std::string named = "[" + entry.Section + "] " + entry.Key;
    if (edit.Remove) {
        if (!WithEntryRemoved(bytes, entry, &edited)) {
            *refusal = named + ": " + file->InFolder + " has no such entry to remove: the players' PCs read the "
                       "library's default, " + std::to_string(entry.Default);
            return false;
        }
    } else {
        edited = WithEntrySet(bytes, entry, edit.Value);
    }
    if (!ReadsAsMeant(edited, entry, edit)) {
        *refusal = named + ": " + file->InFolder + " as it stands would not be read so on the players' PCs (see its "
                   "warnings): mend it by hand";
        return false;
    }
    *to = from;
    if (!present) {
        // The files in the order the library names them, as a folder's set has them.
        to->Files.Files.clear();
        for (const sim::OverrideFileName& name : sim::kOverrideFileNames) {
            std::string other;
            if (name.Asked == file->Asked) to->Files.Files.emplace_back(name.Asked, edited);
            else if (FileOfSet(from, name.Asked, &other)) to->Files.Files.emplace_back(name.Asked, other);
        }
        return true;
    }
    for (auto& held : to->Files.Files)
        if (held.first == file->Asked) held.second = edited;
    return true;
}

std::string WarningsOf(const OverrideSet& set, const std::string& folder) {
    std::string warnings;
    for (const sim::OverrideFileName& name : sim::kOverrideFileNames) {
        std::string bytes;
        if (FileOfSet(set, name.Asked, &bytes))
            warnings += sim::DescribeProfileFileWarnings(folder + "/" + name.InFolder,
                                                         sim::OverrideFileWarnings(name, bytes));
    }
    return EscapeControlCharacters(warnings);
}

}  // namespace console
