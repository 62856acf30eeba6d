// The PCs a worker holds, graded again when an entry they asked for changes.
#include "console/population_holder.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/pc_run.h"
#include "console/population_wire.h"
#include "grading/result_wire.h"
#include "override_file_text.h"

namespace console {

namespace {

struct HeldPc {
    PcPlace Place;
    std::string Id;
    machine::Machine Machine;
    BoardKey Board;
    std::string Kind;                    // population_wire.h
    std::vector<uint32_t> EntriesAsked;  // by the latest grading, as Holder::Entries numbers them
};

// An entry as it is asked for, in one string: names Windows takes for one are one.
std::string EntryKey(const std::string& file, const std::string& section, const std::string& key) {
    return file + '\0' + section + '\0' + key;
}

struct Holder {
    std::vector<HeldPc> Pcs;
    OverrideSet InUse;
    bool Started = false;
    std::unordered_map<std::string, uint32_t> Entries;  // EntryKey -> number
    std::vector<EntryName> Names;                         // by number, as asked

    uint32_t Number(const sim::EntryAsked& entry) {
        auto found = Entries.emplace(EntryKey(entry.File, entry.Section, entry.Key), (uint32_t)Names.size());
        if (found.second) Names.push_back({entry.File, entry.Section, entry.Key});
        return found.first->second;
    }

    void Note(HeldPc& pc, const PcGrade& grade) {
        pc.EntriesAsked.clear();
        for (const sim::EntryAsked& entry : grade.EntriesAsked) pc.EntriesAsked.push_back(Number(entry));
    }
};

Holder& TheHolder() {
    static Holder holder;
    return holder;
}

// The file an edit names ("Tolkgameset.ini", in any case) as the library asks for it.
std::string AskedFile(const std::string& file) {
    for (const sim::OverrideFileName& name : sim::kOverrideFileNames)
        if (sim::ComparedProfileName(name.InFolder) == sim::ComparedProfileName(file)) return name.Asked;
    return file;
}

void Hold(Holder& holder, const OverrideSet& baseline, WireReader& request, std::string* answer) {
    uint32_t batch;
    if (!request.Number(&batch)) return;
    std::vector<DescribedPc> pcs;
    std::string_view task;
    while (!request.AtEnd() && request.Bytes(&task))
        for (DescribedPc& pc : DescribeAll(task)) pcs.push_back(std::move(pc));
    if (!request.AtEnd()) return;
    std::vector<PcGrade> grades = GradePcs(MachinesOf(pcs), baseline, false);
    size_t first = holder.Pcs.size();
    uint32_t position = 0;
    PutAnswers(pcs, answer, [&](const DescribedPc& pc, size_t n) {
        HeldPc held;
        held.Place = {batch, position++};
        held.Id = pc.Id;
        held.Board = BoardOf(grades[n].Result);
        held.Kind = KindOf(LevelsOf(grades[n].Result), grades[n].Result);
        holder.Note(held, grades[n]);
        std::string graded;
        PutNumber(&graded, kGraded);
        PutBytes(&graded, held.Kind);
        PutBytes(&graded, held.Board.Vendor == VendorNvidia ? NvidiaNameOf(pc.Machine) : "");
        holder.Pcs.push_back(std::move(held));
        return graded;
    });
    for (DescribedPc& pc : pcs)
        if (pc.Ok) holder.Pcs[first++].Machine = std::move(pc.Machine);
}

// The PCs whose latest grading asked for a changed entry, graded again under the new set; the
// others read what they read before, and grade as they graded.
void GradeAgain(Holder& holder, WireReader& request, std::string* answer) {
    OverrideSet edited;
    uint32_t count;
    if (!ReadSet(request, &edited) || !request.Number(&count)) return;
    std::vector<char> changed(holder.Names.size(), 0);
    for (uint32_t i = 0; i < count; ++i) {
        EntryName entry;
        if (!ReadEntry(request, &entry)) return;
        auto found = holder.Entries.find(EntryKey(AskedFile(entry.File), sim::ComparedProfileName(entry.Section),
                                                  sim::ComparedProfileName(entry.Key)));
        if (found != holder.Entries.end()) changed[found->second] = 1;
    }
    if (!request.AtEnd()) return;
    holder.InUse = std::move(edited);
    std::vector<HeldPc*> again;
    std::vector<const machine::Machine*> machines;
    for (HeldPc& pc : holder.Pcs)
        if (std::any_of(pc.EntriesAsked.begin(), pc.EntriesAsked.end(), [&](uint32_t e) { return changed[e] != 0; })) {
            again.push_back(&pc);
            machines.push_back(&pc.Machine);
        }
    std::vector<PcGrade> grades = GradePcs(machines, holder.InUse, false);
    std::map<std::pair<std::string, std::string>, uint32_t> moves;
    for (size_t i = 0; i < again.size(); ++i) {
        HeldPc& pc = *again[i];
        holder.Note(pc, grades[i]);
        Levels baseline;
        GradingResult before;
        ReadKind(pc.Kind, &baseline, &before);
        std::string kind = KindOf(baseline, grades[i].Result);
        if (kind == pc.Kind) continue;
        ++moves[{pc.Kind, kind}];
        pc.Kind = std::move(kind);
    }
    PutNumber(answer, (uint32_t)again.size());
    for (const auto& move : moves) {
        PutBytes(answer, move.first.first);
        PutBytes(answer, move.first.second);
        PutNumber(answer, move.second);
    }
}

void ListMoved(Holder& holder, const OverrideSet& baseline, WireReader& request, std::string* answer) {
    uint32_t most;
    if (!request.Number(&most) || !request.AtEnd()) return;
    uint32_t listed = 0;
    for (const HeldPc& pc : holder.Pcs) {
        if (listed >= most) break;
        Levels before, after;
        GradingResult now;
        if (!ReadKind(pc.Kind, &before, &now) || (after = LevelsOf(now)) == before) continue;
        std::string moved;
        PutNumber(&moved, pc.Place.Batch);
        PutNumber(&moved, pc.Place.Position);
        PutLevelsOf(&moved, before);
        PutLevelsOf(&moved, after);
        PutBytes(&moved, pc.Id);
        PutDifferingLines(&moved, pc.Machine, baseline, holder.InUse, false);
        PutBytes(answer, moved);
        ++listed;
    }
}

void DescribeBoard(Holder& holder, WireReader& request, std::string* answer) {
    BoardKey board;
    uint32_t most;
    if (!request.Number(&board.Vendor) || !request.Number(&board.Device) || !request.Number(&most) ||
        !request.AtEnd())
        return;
    std::map<uint32_t, uint32_t> asked;  // entry number -> PCs
    std::vector<const HeldPc*> examples;
    for (const HeldPc& pc : holder.Pcs) {
        if (!(pc.Board == board)) continue;
        for (uint32_t entry : pc.EntriesAsked) ++asked[entry];
        if (examples.size() < most) examples.push_back(&pc);
    }
    PutNumber(answer, (uint32_t)asked.size());
    for (const auto& entry : asked) {
        PutEntry(answer, holder.Names[entry.first]);
        PutNumber(answer, entry.second);
    }
    for (const HeldPc* pc : examples) {
        PcGrade grade = GradePc(pc->Machine, holder.InUse, true);
        std::string example;
        PutNumber(&example, pc->Place.Batch);
        PutNumber(&example, pc->Place.Position);
        PutBytes(&example, pc->Id);
        PutLevelsOf(&example, LevelsOf(grade.Result));
        PutBytes(&example, grade.Commentary);
        PutBytes(answer, example);
    }
}

}  // namespace

void AnswerHolderRequest(const OverrideSet& baseline, std::string_view request, std::string* answer) {
    Holder& holder = TheHolder();
    if (!holder.Started) {
        // Every grading in a worker notes what it asks, so that an edit finds its PCs.
        sim::SetEntriesRecorded(true);
        holder.InUse = baseline;
        holder.Started = true;
    }
    WireReader record(request);
    uint32_t kind;
    if (!record.Number(&kind)) return;
    if (kind == kHold) Hold(holder, baseline, record, answer);
    else if (kind == kGradeAgain) GradeAgain(holder, record, answer);
    else if (kind == kListMoved) ListMoved(holder, baseline, record, answer);
    else if (kind == kDescribeBoard) DescribeBoard(holder, record, answer);
}

}  // namespace console
