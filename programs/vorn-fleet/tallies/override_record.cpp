// The record of an override set: its folder and each file's SHA-256; and the entries two
// sets answer otherwise.
#include "tallies/override_record.h"

#include <set>
#include <utility>

#include "override_file_index.h"
#include "override_file_text.h"
#include "sha256_hex.h"
#include "text_encoding.h"

namespace {

// The name of a file in the folder, by the name the library asks for.
std::string FolderName(const std::string& asked) {
    for (const sim::OverrideFileName& name : sim::kOverrideFileNames)
        if (asked == name.Asked) return name.InFolder;
    return asked;
}

const std::string* ContentOf(const OverrideSet& set, const std::string& name) {
    for (const auto& file : set.Files.Files)
        if (FolderName(file.first) == name) return &file.second;
    return nullptr;
}

// One side's file as Windows reads it: each entry that answers, by the names it is compared
// by, with the names and the value as written.
struct Entry {
    std::string Section, Key, Value;
    bool HasNumber = false;
    UINT Number = 0;
};
typedef std::pair<std::string, std::string> EntryName;  // section, key, as compared

struct ReadFile {
    std::vector<EntryName> Order;
    std::map<EntryName, Entry> Entries;
};

// `text` cut between characters to at most kMaxEntryTextBytes, "..." in place of the rest.
std::string Shown(const std::string& text) {
    if (text.size() <= kMaxEntryTextBytes) return text;
    size_t end = kMaxEntryTextBytes - 3;
    while (end > 0 && ((unsigned char)text[end] & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

ReadFile ReadEntries(const std::string* bytes) {
    ReadFile read;
    if (bytes == nullptr) return read;
    std::string text = sim::OverrideFileText(*bytes);
    sim::OverrideFileIndex index(text);
    std::string sectionName, sectionShown;
    sim::ForEachProfileLine(text, [&](const sim::ProfileLine& line) {
        if (line.IsSection) {
            sectionName = line.Name;
            sectionShown = line.Shown;
            return;
        }
        if (sim::IsWrittenAsComment(line)) return;
        EntryName name{sectionName, line.Name};
        if (read.Entries.count(name)) return;
        // The index answers for the first section and the first key of each name alone.
        const sim::ProfileAnswer* answer = index.Answer(sectionShown.c_str(), line.Shown.c_str());
        if (answer == nullptr) return;
        Entry entry;
        // The files are GBK, as the ANSI functions read them; the reports are UTF-8.
        entry.Section = Shown(GbkToUtf8(sectionShown));
        entry.Key = Shown(GbkToUtf8(line.Shown));
        entry.Value = Shown(GbkToUtf8(line.Value));
        entry.HasNumber = answer->HasNumber;
        entry.Number = answer->Number;
        read.Order.push_back(name);
        read.Entries[name] = entry;
    });
    return read;
}

bool SameAnswer(const Entry* a, const Entry* b) {
    bool hasA = a != nullptr && a->HasNumber, hasB = b != nullptr && b->HasNumber;
    return hasA == hasB && (!hasA || a->Number == b->Number);
}

}  // namespace

OverrideRecord RecordOverrideSet(const std::string& folder, const OverrideSet& set) {
    OverrideRecord record;
    record.Folder = folder;
    for (const auto& file : set.Files.Files) record.Files[FolderName(file.first)] = Sha256Hex(file.second);
    return record;
}

void RecordDifferingEntries(const OverrideSet& before, const OverrideSet& after, Comparison* comparison) {
    std::set<std::string> names;
    for (const OverrideSet* set : {&before, &after})
        for (const auto& file : set->Files.Files) names.insert(FolderName(file.first));
    comparison->Differing = 0;
    comparison->DifferingEntries.clear();
    for (const std::string& name : names) {
        ReadFile b = ReadEntries(ContentOf(before, name)), a = ReadEntries(ContentOf(after, name));
        std::vector<EntryName> order = a.Order;
        for (const EntryName& entry : b.Order)
            if (!a.Entries.count(entry)) order.push_back(entry);
        for (const EntryName& entryName : order) {
            auto foundB = b.Entries.find(entryName), foundA = a.Entries.find(entryName);
            const Entry* eb = foundB == b.Entries.end() ? nullptr : &foundB->second;
            const Entry* ea = foundA == a.Entries.end() ? nullptr : &foundA->second;
            if (SameAnswer(eb, ea)) continue;
            ++comparison->Differing;
            if (comparison->DifferingEntries.size() >= kMaxDifferingEntries) continue;
            const Entry& shown = ea != nullptr ? *ea : *eb;
            DifferingEntry entry;
            entry.File = name;
            entry.Section = shown.Section;
            entry.Key = shown.Key;
            entry.HasBefore = eb != nullptr;
            entry.HasAfter = ea != nullptr;
            if (eb != nullptr) entry.Before = eb->Value;
            if (ea != nullptr) entry.After = ea->Value;
            comparison->DifferingEntries.push_back(std::move(entry));
        }
    }
}
