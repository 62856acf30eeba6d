// An override set loaded, and one PC described from its source and graded with it on the simulated PC.
#include "grading/pc_grading.h"

#include <sys/stat.h>

#include <utility>

#include "json_lines.h"
#include "override_folder.h"
#include "overrides/overrides.h"
#include "ini_profile.h"
#include "override_file_text.h"
#include "text_encoding.h"

namespace {

// A route reads the board's entry through one profile call with a default, which cannot tell
// a missing entry from one that equals the default; the simulated Windows can.
void NoteBoardEntry(GraphicsRoute* route) {
    if (!route->ReadOverride) return;
    bool inFile = sim::ProfileFileAnswers(kBoardOverrideFile, route->Board.VendorKey, route->Board.DeviceKey);
    route->Entry = inFile ? EntryInFile : EntryMissing;
}

SetPair::Indexes IndexesOf(const OverrideSet& set) {
    SetPair::Indexes indexes;
    for (const auto& file : set.Files.Files)
        indexes.emplace_back(file.first, std::make_shared<const sim::OverrideFileIndex>(sim::OverrideFileText(file.second)));
    return indexes;
}

// The number the file answers for [section] key, as the held set in use answers it: none for
// a file the set does not hold.
bool FileAnswers(const SetPair::Indexes& files, const char* file, const char* section, const char* key, UINT* number) {
    for (const auto& held : files)
        if (held.first == file) return held.second->Find(section, key, number);
    return false;
}

// Whether a read, traced as "file|section|key", answers alike under both sets. A read that
// cannot be taken apart so counts as answering otherwise.
bool AnswersAlike(const SetPair& sets, const std::string& read) {
    size_t first = read.find('|'), second = first == std::string::npos ? first : read.find('|', first + 1);
    if (second == std::string::npos || read.find('|', second + 1) != std::string::npos) return false;
    // The three names cut apart in place, in one buffer that every read reuses.
    thread_local std::string names;
    names = read;
    names[first] = names[second] = '\0';
    const char *file = names.c_str(), *section = file + first + 1, *key = file + second + 1;
    UINT before = 0, after = 0;
    bool inBefore = FileAnswers(sets.BeforeFiles, file, section, key, &before);
    bool inAfter = FileAnswers(sets.AfterFiles, file, section, key, &after);
    return inBefore == inAfter && before == after;
}

// AnswersAlike, remembered.
bool ReadAnswersAlike(SetPair& sets, const std::string& read) {
    auto known = sets.Alike.find(read);
    if (known != sets.Alike.end()) return known->second;
    bool alike = AnswersAlike(sets, read);
    if (sets.Alike.size() < kRememberedReads) sets.Alike.emplace(read, alike);
    return alike;
}

GradingResult GradeInstalled(const machine::Machine& machine) {
    sim::Install(machine);
    GradingResult result = GradeThisPc();
    NoteBoardEntry(&result.Dx9Route);
    NoteBoardEntry(&result.Dx11Route);
    return result;
}

}  // namespace

bool LoadOverrideSet(const std::string& folder, OverrideSet* set, std::string* error) {
    // A mistyped folder would otherwise grade everything with the defaults, unnoticed.
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        *error = folder + ": not a folder of override files";
        return false;
    }
    set->Files.Files.clear();
    set->Warnings.clear();
    for (const sim::OverrideFileName& file : sim::kOverrideFileNames) {
        sim::OverrideFileFound found = sim::FindOverrideFile(folder, folder, file);
        if (found.Result == sim::OverrideFileFound::Refused) {
            *error = EscapeControlCharacters(found.Problem);
            return false;
        }
        // Windows finds no file where a folder has the name, and the library reads the
        // defaults: graded so, with a warning, as a missing file would be without one.
        if (found.Result == sim::OverrideFileFound::AFolder) set->Warnings += found.Problem + "\n";
        if (found.Result != sim::OverrideFileFound::Read) continue;
        set->Warnings += sim::DescribeProfileFileWarnings(found.Shown, sim::OverrideFileWarnings(file, found.Text));
        set->Files.Files.emplace_back(file.Asked, std::move(found.Text));
    }
    // Names and values of the files are shown on a terminal.
    set->Warnings = EscapeControlCharacters(set->Warnings);
    return true;
}

DescribedPc DescribePc(const PcSource& source) {
    DescribedPc pc;
    if (source.Type == PcSource::Unreadable) {
        pc.Error = source.Text;
        pc.Id = source.Line == 0 ? source.File : source.File + ":" + std::to_string(source.Line);
        return pc;
    }
    if (source.Type == PcSource::IniProfile) {
        ProfileReading reading = ParseProfile(source.File, source.Text);
        pc.Ok = reading.Ok;
        pc.Id = source.File;
        if (reading.Ok) pc.Machine = std::move(reading.Machine);
        else pc.Error = DescribeProfileError(reading.Error);
        return pc;
    }
    PcReading reading = ParseJsonLine(source.File, source.Line, source.Text);
    pc.Ok = reading.Ok;
    pc.Id = !reading.Id.empty() ? reading.Id : source.File + ":" + std::to_string(source.Line);
    if (reading.Ok) pc.Machine = std::move(reading.Machine);
    else pc.Error = DescribeProfileError(reading.Error);
    return pc;
}

PcGrade GradePc(const machine::Machine& machine, const OverrideSet& overrides, bool withCommentary) {
    return GradePcs({&machine}, overrides, withCommentary).front();
}

std::vector<PcGrade> GradePcs(const std::vector<const machine::Machine*>& machines, const OverrideSet& overrides,
                              bool withCommentary) {
    sim::UseOverrideFiles(&overrides.Files);
    sim::SetCommentaryWanted(withCommentary);
    std::vector<PcGrade> grades(machines.size());
    for (size_t i = 0; i < machines.size(); ++i) {
        grades[i].Result = GradeInstalled(*machines[i]);
        grades[i].Commentary = sim::TakeOutput();
        grades[i].EntriesAsked = sim::TakeEntriesAsked();
    }
    return grades;
}

SetPair PairSets(const OverrideSet& before, const OverrideSet& after) {
    SetPair pair;
    pair.Before = &before;
    pair.After = &after;
    pair.BeforeFiles = IndexesOf(before);
    pair.AfterFiles = IndexesOf(after);
    return pair;
}

std::vector<ComparedGrade> GradeCompared(const std::vector<const machine::Machine*>& machines, SetPair& sets) {
    std::vector<ComparedGrade> grades(machines.size());
    std::vector<size_t> again;
    sim::SetCommentaryWanted(false);
    // Each set put in use once for all the machines.
    sim::UseOverrideFiles(&sets.Before->Files);
    for (size_t i = 0; i < machines.size(); ++i) {
        grades[i].Before = grades[i].After = GradeInstalled(*machines[i]);
        const std::vector<std::string>& reads = sim::Traced().ProfileReads;
        for (const std::string& read : reads) {
            if (ReadAnswersAlike(sets, read)) continue;
            again.push_back(i);
            break;
        }
    }
    sim::UseOverrideFiles(&sets.After->Files);
    for (size_t i : again) grades[i].After = GradeInstalled(*machines[i]);
    return grades;
}
