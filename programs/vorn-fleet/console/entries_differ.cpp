// Finds the entries two override sets answer differently, as GetPrivateProfileIntA answers.
#include <map>
#include <utility>

#include "console/edit_state.h"
#include "console/override_set_edit.h"
#include "override_entries.h"
#include "override_file_index.h"
#include "override_file_text.h"

namespace console {

namespace {

using EntriesRead = std::map<std::pair<std::string, std::string>, unsigned>;  // with the default

// The entries the library reads that a file's text names, as the library asks for them.
void AddEntriesRead(const sim::OverrideFileName& file, const std::string& text, EntriesRead* entries) {
    std::string section;
    sim::ForEachProfileLine(text, [&](const sim::ProfileLine& line) {
        if (line.IsSection) {
            section = line.Name;
            return;
        }
        sim::EntryRead entry;
        std::string why;
        // Names the library never reads are skipped, and the reason in `why` is dropped. A
        // repeated entry keeps its first record, as emplace never overwrites.
        if (!sim::IsWrittenAsComment(line) && sim::FindEntryRead(file, section, line.Name, &entry, &why))
            entries->emplace(std::make_pair(entry.Section, entry.Key), entry.Default);
    });
}

}  // namespace

// The result follows the order of kOverrideFileNames, then section and key as the map sorts them.
std::vector<EntryName> EntriesThatDiffer(const OverrideSet& a, const OverrideSet& b) {
    std::vector<EntryName> differ;
    for (const sim::OverrideFileName& file : sim::kOverrideFileNames) {
        std::string bytesA, bytesB;
        FileOfSet(a, file.Asked, &bytesA);
        FileOfSet(b, file.Asked, &bytesB);
        // Equal bytes give equal answers, so an untouched file is neither parsed nor indexed.
        if (bytesA == bytesB) continue;
        std::string textA = sim::OverrideFileText(bytesA), textB = sim::OverrideFileText(bytesB);
        EntriesRead entries;
        AddEntriesRead(file, textA, &entries);
        // Both texts fill one map, so an entry that only one set names is still compared, and one
        // in both is compared once. An entry in neither reads as its default on both sides.
        AddEntriesRead(file, textB, &entries);
        sim::OverrideFileIndex indexA(textA), indexB(textB);
        for (const auto& entry : entries) {
            const std::string &section = entry.first.first, &key = entry.first.second;
            INT byDefault = (INT)entry.second;
            // Numbers are compared, not text: with a default of 5, a line setting 5 and a missing
            // line both answer 5 and do not differ.
            if (indexA.Int(section.c_str(), key.c_str(), byDefault) != indexB.Int(section.c_str(), key.c_str(), byDefault))
                differ.push_back({file.InFolder, section, key});
        }
    }
    return differ;
}

}  // namespace console
