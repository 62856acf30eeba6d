// The held population's reports, made by the commands' own tallies and writers from the PCs
// counted by kind, and the details only the workers hold (the moved PCs, a board's PCs).
#include <algorithm>

#include <rapidjson/document.h>

#include "commands/pc_run.h"
#include "console/override_set_edit.h"
#include "console/population_state.h"
#include "console/population_wire.h"
#include "explain.h"
#include "override_entries.h"
#include "override_file_index.h"
#include "override_file_text.h"
#include "reports/boards_reports.h"
#include "reports/comparison_reports.h"
#include "tallies/override_record.h"
#include "text_encoding.h"

namespace console {

namespace {

// Each worker's answer to `request`; false (the population then broken) when one failed.
bool AskAll(const Population& population, const std::string& request, std::vector<std::string>* answers) {
    // Slot i is for the answer of Workers[i]; a slot stays empty when its worker's answer is never
    // read.
    answers->assign(population.Workers.size(), "");
    // The request goes to every worker before any answer is read, so that they work on it side by
    // side.
    for (HeldWorker& worker : population.Workers) population.Broken |= !SendRequest(worker, request);
    // Reading stops at the first failure, and since |= can only set Broken, a later success never
    // clears it.
    for (size_t i = 0; i < answers->size() && !population.Broken; ++i)
        population.Broken |= !ReceiveAnswer(population.Workers[i], &(*answers)[i]);
    return !population.Broken;
}

// The first `list` moved PCs of the input: each worker lists its first ones, of which the
// input's first are.
bool ListMoved(const Population& population, size_t list, std::vector<MovedPc>* moved) {
    std::string request;
    PutNumber(&request, kListMoved);
    PutNumber(&request, (uint32_t)list);
    std::vector<std::string> answers;
    // Each worker is asked for the full `list`, since the input's first moved PCs may all be with
    // one worker. If two workers list three each for a `list` of 3, the six are sorted by place
    // and three kept.
    if (!AskAll(population, request, &answers)) return false;
    std::vector<std::pair<PcPlace, MovedPc>> listed;
    for (const std::string& answer : answers) {
        WireReader records(answer);
        std::string_view record;
        while (!records.AtEnd()) {
            // Each PC is a byte string of its own inside the answer, so its fields are read within
            // that record's bounds.
            if (!records.Bytes(&record)) return false;
            WireReader wire(record);
            listed.emplace_back();
            PcPlace& place = listed.back().first;
            MovedPc& pc = listed.back().second;
            if (!wire.Number(&place.Batch) || !wire.Number(&place.Position) || !ReadLevelsOf(wire, &pc.Before) ||
                !ReadLevelsOf(wire, &pc.After) || !ReadMovedPc(wire, &pc))
                return false;
        }
    }
    // The answers stand grouped by worker, while the batches were dealt out in turn, so only the
    // place brings back the input's order.
    std::sort(listed.begin(), listed.end(),
              [](const std::pair<PcPlace, MovedPc>& a, const std::pair<PcPlace, MovedPc>& b) { return a.first < b.first; });
    for (size_t i = 0; i < listed.size() && i < list; ++i) moved->push_back(std::move(listed[i].second));
    return true;
}

// Builds the boards report from counts by kind alone, without asking the workers, so it serves the
// edited and the baseline kinds alike.
BoardsTally TallyBoards(const Population& population, const std::string& folder,
                        const std::unordered_map<std::string, PcKind>& kinds) {
    BoardsTally tally;
    tally.Folder = folder;
    tally.Refused = population.Refused;
    // One call counts a whole kind in, with its PCs as the weight. The NVIDIA name is left empty
    // here because the names were counted at load, in input order, which an unordered map of kinds
    // could not give back; the loop below puts them in.
    for (const auto& kind : kinds) CountBoardPc(tally, kind.second.Now, "", kind.second.Pcs);
    for (auto& board : tally.Boards) {
        auto names = population.NvidiaNames.find(board.first);
        if (names != population.NvidiaNames.end()) board.second.NvidiaNames = names->second;
    }
    NameBoards(population.DatabaseNames, tally);
    return tally;
}

using FileIndexes = std::vector<std::pair<std::string, sim::OverrideFileIndex>>;  // by the name asked

// The edited set's answer for an entry as a board's PCs asked for it: null where the file
// gives no number, and the PCs the default then.
void EntryJson(JsonWriter& json, const FileIndexes& files, const EntryName& asked, unsigned long pcs) {
    std::string file = asked.File;
    // Recorded as the platform compares names (folded case); shown as the library asks for them
    // ("[BV] 8gmax", not "[bv]"), which is how the operator writes them.
    std::string section = asked.Section, key = asked.Key;
    // A file that matches none of these names, or an entry that FindEntryRead does not find, is
    // shown just as it was asked; `why` is not reported.
    for (const sim::OverrideFileName& name : sim::kOverrideFileNames) {
        if (asked.File != name.Asked) continue;
        file = name.InFolder;
        sim::EntryRead read;
        std::string why;
        if (sim::FindEntryRead(name, asked.Section, asked.Key, &read, &why)) {
            section = read.Section;
            key = read.Key;
        }
    }
    json.StartObject();
    json.Key("file");
    JsonString(json, file);
    json.Key("section");
    JsonString(json, section);
    json.Key("key");
    JsonString(json, key);
    json.Key("pcs");
    json.Uint64(pcs);
    json.Key("value");
    const sim::ProfileAnswer* answer = nullptr;
    // The lookup uses the names as asked, not the ones chosen above for show.
    for (const auto& index : files)
        if (index.first == asked.File) answer = index.second.Answer(asked.Section.c_str(), asked.Key.c_str());
    // Null covers a file the edited set does not hold, an entry without an answer and an answer
    // without a number; a number of 0 is still written as 0.
    if (answer != nullptr && answer->HasNumber) json.Uint(answer->Number);
    else json.Null();
    json.EndObject();
}

}  // namespace

// Works from the counts in Compared and turns to the workers only for the list of moved PCs. An
// empty string means that list could not be had.
std::string CompareJson(const Population& population, const std::string& baselineFolder,
                        const std::string& editedFolder, size_t list) {
    Comparison comparison;
    comparison.BeforeSet = RecordOverrideSet(baselineFolder, population.Baseline);
    comparison.AfterSet = RecordOverrideSet(editedFolder, population.Edited);
    comparison.Differing = population.Differing;
    comparison.DifferingEntries = population.DifferingEntries;
    comparison.Inputs = population.Inputs;
    comparison.ListLimit = list;
    // This has to come before the steps below: they read the Moved count and the MovedBoards that
    // the counting fills.
    for (const auto& kind : population.Compared)
        CountPc(comparison, kind.first.Before, kind.first.After, kind.first.Board, kind.second);
    comparison.Refused = population.Refused;
    // FirstRefused was capped at load, so a longer `list` brings no more refusals, while Refused
    // still counts them all.
    for (size_t i = 0; i < population.FirstRefused.size() && i < list; ++i)
        comparison.FirstRefused.push_back(population.FirstRefused[i]);
    if (list > 0 && comparison.Moved > 0 && !ListMoved(population, list, &comparison.FirstMoved)) return "";
    for (auto& board : comparison.MovedBoards) {
        auto name = population.DatabaseNames.find(board.first);
        if (name != population.DatabaseNames.end()) board.second.Name = name->second;
    }
    return ComparisonJson(comparison);
}

std::string BoardsJson(const Population& population, const std::string& editedFolder) {
    // The leading :: picks the reports' writer over this namespace's function of the same name.
    return ::BoardsJson(TallyBoards(population, editedFolder, population.Kinds));
}

std::string BaselineBoardsJson(const Population& population, const std::string& baselineFolder) {
    return ::BoardsJson(TallyBoards(population, baselineFolder, population.BaselineKinds));
}

// The workers send only the groups that move under `alone`; the PCs that stay are worked out here
// by taking the moved ones from the baseline's counts. An empty string means a worker failed or
// its answer did not fit those counts.
std::string EffectAloneJson(const Population& population, const OverrideSet& alone,
                            const std::vector<EntryName>& changed) {
    std::vector<std::string> answers;
    if (!AskAll(population, ChangeRequest(kEffectAlone, alone, changed), &answers)) return "";
    // Every PC where the baseline leaves it, then the moved ones where the set alone puts them.
    std::map<ComparedKind, unsigned long> compared;
    // Before and after are both the baseline levels here, so edits already in force do not count.
    for (const auto& kind : population.BaselineKinds)
        compared[{kind.second.Baseline, kind.second.Baseline, BoardOf(kind.second.Now)}] += kind.second.Pcs;
    for (const std::string& answer : answers) {
        WireReader wire(answer);
        uint32_t graded, pcs;
        // This number is not used in the report, but it must be read to reach the groups behind
        // it.
        if (!wire.Number(&graded)) return "";
        while (!wire.AtEnd()) {
            ComparedKind moved;
            if (!wire.Number(&moved.Board.Vendor) || !wire.Number(&moved.Board.Device) ||
                !ReadLevelsOf(wire, &moved.Before) || !ReadLevelsOf(wire, &moved.After) || !wire.Number(&pcs))
                return "";
            auto stayed = compared.find({moved.Before, moved.Before, moved.Board});
            // The counts are unsigned, so this check must precede the subtraction, which would
            // otherwise wrap to a huge number. With 10 PCs at A and 3 reported as moved from A to
            // B, 7 stay under A to A and 3 are added under A to B.
            if (stayed == compared.end() || stayed->second < pcs) return "";
            stayed->second -= pcs;
            compared[moved] += pcs;
        }
    }
    Comparison comparison;
    // A group whose PCs all moved is left at 0 and passed over.
    for (const auto& kind : compared)
        if (kind.second > 0) CountPc(comparison, kind.first.Before, kind.first.After, kind.first.Board, kind.second);
    for (auto& board : comparison.MovedBoards) {
        auto name = population.DatabaseNames.find(board.first);
        if (name != population.DatabaseNames.end()) board.second.Name = name->second;
    }
    // compare's own writer, so that the members are its own; then those that say who moved.
    rapidjson::Document whole;
    std::string written = ComparisonJson(comparison);
    whole.Parse(written.data(), written.size());
    if (whole.HasParseError() || !whole.IsObject()) return "";
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    json.StartObject();
    // A name listed here must be one that ComparisonJson writes, since RapidJSON's operator[]
    // requires the member to exist.
    for (const char* member : {"moved", "up", "down", "transitions", "movedBoards"}) {
        json.Key(member);
        whole[member].Accept(json);
    }
    json.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string EditEffectJson(const Population& population, const OverrideSet& baseline, const EntryEdit& edit) {
    OverrideSet alone;
    std::string refusal;
    // An edit that cannot be applied gives the JSON text null, which a caller can tell from the
    // empty string of a failed request.
    if (!WithEdit(baseline, edit, &alone, &refusal)) return "null";
    return EffectAloneJson(population, alone, EntriesThatDiffer(baseline, alone));
}

std::string BoardJson(const Population& population, const BoardKey& board, size_t examples) {
    std::string request;
    PutNumber(&request, kDescribeBoard);
    PutNumber(&request, board.Vendor);
    PutNumber(&request, board.Device);
    PutNumber(&request, (uint32_t)examples);
    std::vector<std::string> answers;
    if (!AskAll(population, request, &answers)) return "";
    // Several workers may hold PCs of the same board, so their counts for an entry are summed: 5
    // from one and 7 from another give 12. The map also keeps the entries in order of file,
    // section and key, whichever worker answered.
    std::map<std::pair<std::string, std::pair<std::string, std::string>>, unsigned long> asked;
    std::vector<std::pair<PcPlace, std::string>> found;  // each example's place and record
    for (const std::string& answer : answers) {
        WireReader wire(answer);
        uint32_t entries, pcs;
        if (!wire.Number(&entries)) return "";
        // The entries are counted ahead because the examples follow them in the same answer and
        // run to its end.
        for (uint32_t i = 0; i < entries; ++i) {
            EntryName entry;
            if (!ReadEntry(wire, &entry) || !wire.Number(&pcs)) return "";
            asked[{entry.File, {entry.Section, entry.Key}}] += pcs;
        }
        while (!wire.AtEnd()) {
            std::string record;
            if (!wire.Bytes(&record)) return "";
            WireReader place(record);
            found.emplace_back();
            if (!place.Number(&found.back().first.Batch) || !place.Number(&found.back().first.Position)) return "";
            // The two place numbers take the first eight bytes; the rest is kept unread until the
            // examples to show are known.
            found.back().second = record.substr(2 * sizeof(uint32_t));
        }
    }
    std::sort(found.begin(), found.end(),
              [](const std::pair<PcPlace, std::string>& a, const std::pair<PcPlace, std::string>& b) {
                  return a.first < b.first;
              });
    // The folder is left empty because only this board's part of the tally is written.
    BoardsTally tally = TallyBoards(population, "", population.Kinds);
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    json.StartObject();
    json.Key("board");
    auto tallied = tally.Boards.find(board);
    if (tallied != tally.Boards.end()) BoardJsonObject(json, board, tallied->second);
    else json.Null();
    json.Key("entries");
    json.StartArray();
    FileIndexes files;
    // Each file of the edited set is indexed once, before the loop that looks up every entry.
    for (const auto& held : population.Edited.Files.Files)
        files.emplace_back(held.first, sim::OverrideFileIndex(sim::OverrideFileText(held.second)));
    for (const auto& entry : asked)
        EntryJson(json, files, {entry.first.first, entry.first.second.first, entry.first.second.second},
                  entry.second);
    json.EndArray();
    json.Key("examples");
    json.StartArray();
    for (size_t i = 0; i < found.size() && i < examples; ++i) {
        WireReader wire(found[i].second);
        std::string id, commentary;
        Levels levels;
        if (!wire.Bytes(&id) || !ReadLevelsOf(wire, &levels) || !wire.Bytes(&commentary) || !wire.AtEnd()) return "";
        json.StartObject();
        json.Key("id");
        // An id that is already valid UTF-8 is kept, since converting it as GBK would garble it.
        JsonString(json, IsValidUtf8(id) ? id : GbkToUtf8(id));
        json.Key("return");
        json.Int(levels.Return);
        json.Key("dx9");
        json.Uint(levels.Dx9);
        json.Key("dx11");
        json.Uint(levels.Dx11);
        json.Key("commentary");
        JsonString(json, GbkToUtf8(commentary));
        json.Key("english");
        // The explanation is made from the commentary's original bytes, not from the UTF-8 text
        // written above.
        JsonString(json, commentary::ExplainCommentary(commentary));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return std::string(buffer.GetString()) + "\n";
}

}  // namespace console
