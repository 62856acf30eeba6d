// The PCs a worker holds, graded again when an entry they asked for changes.
//
// A held PC is kept as it was read (its line or profile, in one text store), not as the
// simulated machine it describes, which is some three times larger: a PC graded again, listed
// or shown is described again first, and the machines an edit graded again are kept for the
// next edit while they are few. Its kind and the entries its gradings asked for are numbers
// into tables that many PCs share (held_tables.h).
#include "console/population_holder.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/pc_run.h"
#include "console/held_tables.h"
#include "console/population_wire.h"
#include "grading/result_wire.h"
#include "override_file_text.h"

namespace console {

namespace {

struct HeldPc {
    PcPlace Place;
    TextAt Text;
    uint32_t File = 0;  // Holder::Files
    uint32_t Line = 0;
    PcSource::Kind Type = PcSource::JsonLine;
    BoardKey Board;
    uint32_t Kind = 0;           // Holder::Kinds, population_wire.h's kind
    uint32_t BaselineAsked = 0;  // Holder::AskedLists: what the baseline's grading asked for,
    uint32_t Asked = 0;          // and what the latest grading did
};

// An entry as it is asked for, in one string: names Windows takes for one are one.
std::string EntryKey(const std::string& file, const std::string& section, const std::string& key) {
    return file + '\0' + section + '\0' + key;
}

struct Holder {
    std::vector<HeldPc> Pcs;
    TextStore Texts;
    Numbered<std::string> Files, Kinds;
    OverrideSet InUse;
    bool Started = false;
    std::unordered_map<std::string, uint32_t> Entries;  // EntryKey -> number
    std::vector<EntryName> Names;                         // by number, as asked
    Numbered<std::vector<uint32_t>> AskedLists;           // of entry numbers
    std::unordered_map<size_t, machine::Machine> Described;  // by the PC's place in Pcs (GradeHeld)
    std::unordered_map<size_t, machine::Machine> Resident;   // the same, kept from the load on (Settle)

    // The baseline's levels of each kind, by its number, read from the kind once (GradeAgain).
    std::vector<Levels> KindBaselines;
    std::vector<char> KindBaselineRead;

    uint32_t Asked(const PcGrade& grade) {
        std::vector<uint32_t> asked;
        for (const sim::EntryAsked& entry : grade.EntriesAsked) {
            auto found = Entries.emplace(EntryKey(entry.File, entry.Section, entry.Key), (uint32_t)Names.size());
            if (found.second) Names.push_back({entry.File, entry.Section, entry.Key});
            asked.push_back(found.first->second);
        }
        return AskedLists.Number(asked);
    }

    // Asked, where a grading that asked for what `was` lists, in its order (as most gradings
    // again do), keeps that list without its entries' names being looked up again.
    uint32_t AskedAgain(const PcGrade& grade, uint32_t was) {
        const std::vector<uint32_t>& before = AskedLists[was];
        bool same = before.size() == grade.EntriesAsked.size();
        for (size_t i = 0; same && i < before.size(); ++i) {
            const EntryName& name = Names[before[i]];
            const sim::EntryAsked& entry = grade.EntriesAsked[i];
            same = name.File == entry.File && name.Section == entry.Section && name.Key == entry.Key;
        }
        return same ? was : Asked(grade);
    }

    const Levels& BaselineOfKind(uint32_t kind) {
        if (kind >= KindBaselines.size()) {
            KindBaselines.resize(Kinds.size());
            KindBaselineRead.resize(Kinds.size(), 0);
        }
        if (!KindBaselineRead[kind]) {
            GradingResult now;
            ReadKind(Kinds[kind], &KindBaselines[kind], &now);
            KindBaselineRead[kind] = 1;
        }
        return KindBaselines[kind];
    }

    // The PC at `place` as a machine, when one is kept; nullptr when it must be described.
    machine::Machine* Machine(size_t place) {
        auto resident = Resident.find(place);
        if (resident != Resident.end()) return &resident->second;
        auto described = Described.find(place);
        return described == Described.end() ? nullptr : &described->second;
    }

    DescribedPc Describe(const HeldPc& pc) const {
        PcSource source;
        source.Type = pc.Type;
        source.File = Files[pc.File];
        source.Line = pc.Line;
        source.Text = std::string(Texts.At(pc.Text));
        return DescribePc(source);
    }
};

Holder& TheHolder() {
    static Holder holder;
    return holder;
}

// Described again a few at a time, so that grading a whole population again holds no more
// than that many machines at once.
const size_t kDescribedAtOnce = 1024;
// An operator edits one entry over and over (a value, another, undone): the machines of the
// PCs an edit graded again are kept for the next one when they are at most this many, or a
// quarter of the worker's PCs (some 1.9 KB each, so a held PC costs at most some 480 bytes
// more: [BV] 8gmax, read by an eighth of a population, stays within that). An edit of more PCs
// leaves those kept as they were.
const size_t kKeptDescribed = 16384;

// Each PC of `pcs` graded under `set`, in order, `each` given its grade; false when one no
// longer reads (its text is kept as it read once, so only a fault of the worker does that).
// With `keep`, the machines graded become the ones kept, when they are few enough.
bool GradeHeld(Holder& holder, const std::vector<const HeldPc*>& pcs, const OverrideSet& set, bool keep,
               const std::function<void(size_t n, PcGrade& grade)>& each) {
    keep = keep && pcs.size() <= std::max(kKeptDescribed, holder.Pcs.size() / 4);
    std::unordered_map<size_t, machine::Machine> kept;
    if (keep) kept.reserve(pcs.size());
    for (size_t first = 0; first < pcs.size(); first += kDescribedAtOnce) {
        size_t end = std::min(pcs.size(), first + kDescribedAtOnce);
        std::vector<DescribedPc> described;
        described.reserve(end - first);  // the machines' addresses stay as they are taken
        std::vector<machine::Machine*> machines;
        for (size_t i = first; i < end; ++i) {
            machine::Machine* held = holder.Machine(pcs[i] - holder.Pcs.data());
            if (held != nullptr) {
                machines.push_back(held);
                continue;
            }
            described.push_back(holder.Describe(*pcs[i]));
            if (!described.back().Ok) return false;
            machines.push_back(&described.back().Machine);
        }
        std::vector<PcGrade> grades =
            GradePcs(std::vector<const machine::Machine*>(machines.begin(), machines.end()), set, false);
        for (size_t i = 0; i < grades.size(); ++i) each(first + i, grades[i]);
        if (!keep) continue;
        // A machine already kept changes hands as it is, without being moved or its place
        // allocated again: an edit made over and over grades the same PCs each time.
        for (size_t i = first; i < end; ++i) {
            size_t place = pcs[i] - holder.Pcs.data();
            if (holder.Resident.count(place)) continue;  // kept already, for good
            auto known = holder.Described.find(place);
            if (known != holder.Described.end()) kept.insert(holder.Described.extract(known));
            else kept.emplace(place, std::move(*machines[i - first]));
        }
    }
    if (keep) holder.Described = std::move(kept);
    return true;
}

// The file an edit names ("Tolkgameset.ini", in any case) as the library asks for it.
std::string AskedFile(const std::string& file) {
    for (const sim::OverrideFileName& name : sim::kOverrideFileNames)
        if (sim::ComparedProfileName(name.InFolder) == sim::ComparedProfileName(file)) return name.Asked;
    return file;
}

// The override set and the changed entries of a request, as the lists of entries that ask
// for one of them (by AskedLists' number); false when the request is damaged.
bool ReadChange(const Holder& holder, WireReader& request, OverrideSet* set, std::vector<char>* touched) {
    uint32_t count;
    if (!ReadSet(request, set) || !request.Number(&count)) return false;
    std::vector<char> changed(holder.Names.size(), 0);
    for (uint32_t i = 0; i < count; ++i) {
        EntryName entry;
        if (!ReadEntry(request, &entry)) return false;
        auto found = holder.Entries.find(EntryKey(AskedFile(entry.File), sim::ComparedProfileName(entry.Section),
                                                  sim::ComparedProfileName(entry.Key)));
        if (found != holder.Entries.end()) changed[found->second] = 1;
    }
    touched->assign(holder.AskedLists.size(), 0);
    for (size_t list = 0; list < holder.AskedLists.size(); ++list)
        for (uint32_t entry : holder.AskedLists[(uint32_t)list]) (*touched)[list] |= changed[entry];
    return request.AtEnd();
}

void Hold(Holder& holder, const OverrideSet& baseline, WireReader& request, std::string* answer) {
    uint32_t batch;
    if (!request.Number(&batch)) return;
    std::vector<PcSource> sources;
    std::vector<DescribedPc> pcs;
    std::string_view task;
    while (!request.AtEnd() && request.Bytes(&task)) {
        InputPiece piece;
        if (!DecodeInputPiece(task, &piece)) {
            for (DescribedPc& pc : DescribeAll(task)) pcs.push_back(std::move(pc));
            sources.emplace_back();
            continue;
        }
        ForEachPc(piece, [&](const PcSource& source) {
            sources.push_back(source);
            pcs.push_back(DescribePc(source));
        });
    }
    if (!request.AtEnd()) return;
    std::vector<PcGrade> grades = GradePcs(MachinesOf(pcs), baseline, false);
    uint32_t position = 0;
    PutAnswers(pcs, answer, [&](const DescribedPc& pc, size_t n) {
        const PcSource& source = sources[&pc - pcs.data()];
        HeldPc held;
        held.Place = {batch, position++};
        held.Text = holder.Texts.Add(source.Text);
        held.File = holder.Files.Number(source.File);
        held.Line = source.Line;
        held.Type = source.Type;
        held.Board = BoardOf(grades[n].Result);
        std::string kind = KindOf(LevelsOf(grades[n].Result), grades[n].Result);
        held.Kind = holder.Kinds.Number(kind);
        held.BaselineAsked = held.Asked = holder.Asked(grades[n]);
        holder.Pcs.push_back(held);
        std::string graded;
        PutNumber(&graded, kGraded);
        PutBytes(&graded, kind);
        PutBytes(&graded, held.Board.Vendor == VendorNvidia ? NvidiaNameOf(pc.Machine) : "");
        return graded;
    });
}

// The PCs whose latest grading asked for a changed entry, graded again under the new set; the
// others read what they read before, and grade as they graded.
void GradeAgain(Holder& holder, WireReader& request, std::string* answer) {
    OverrideSet edited;
    std::vector<char> touched;
    if (!ReadChange(holder, request, &edited, &touched)) return;
    holder.InUse = std::move(edited);
    std::vector<const HeldPc*> again;
    for (const HeldPc& pc : holder.Pcs)
        if (touched[pc.Asked]) again.push_back(&pc);
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> moves;
    bool read = GradeHeld(holder, again, holder.InUse, true, [&](size_t n, PcGrade& grade) {
        HeldPc& pc = const_cast<HeldPc&>(*again[n]);
        pc.Asked = holder.AskedAgain(grade, pc.Asked);
        std::string now = KindOf(holder.BaselineOfKind(pc.Kind), grade.Result);
        if (now == holder.Kinds[pc.Kind]) return;
        uint32_t kind = holder.Kinds.Number(now);
        ++moves[{pc.Kind, kind}];
        pc.Kind = kind;
    });
    if (!read) return;
    PutNumber(answer, (uint32_t)again.size());
    for (const auto& move : moves) {
        PutBytes(answer, holder.Kinds[move.first.first]);
        PutBytes(answer, holder.Kinds[move.first.second]);
        PutNumber(answer, move.second);
    }
}

// What the set alone does against the baseline: the PCs whose baseline grading asked for a
// changed entry graded under it, and nothing kept of that grading.
void EffectAlone(Holder& holder, WireReader& request, std::string* answer) {
    OverrideSet alone;
    std::vector<char> touched;
    if (!ReadChange(holder, request, &alone, &touched)) return;
    std::vector<const HeldPc*> graded;
    for (const HeldPc& pc : holder.Pcs)
        if (touched[pc.BaselineAsked]) graded.push_back(&pc);
    // (the board, the baseline's levels, the levels alone) -> PCs
    std::map<std::tuple<uint32_t, uint32_t, int, unsigned, unsigned, int, unsigned, unsigned>, uint32_t> moves;
    bool read = GradeHeld(holder, graded, alone, false, [&](size_t n, PcGrade& grade) {
        Levels baseline, after = LevelsOf(grade.Result);
        GradingResult before;
        ReadKind(holder.Kinds[graded[n]->Kind], &baseline, &before);
        if (after == baseline) return;
        const BoardKey& board = graded[n]->Board;
        ++moves[{board.Vendor, board.Device, baseline.Return, baseline.Dx9, baseline.Dx11, after.Return, after.Dx9,
                 after.Dx11}];
    });
    if (!read) return;
    PutNumber(answer, (uint32_t)graded.size());
    for (const auto& move : moves) {
        PutNumber(answer, std::get<0>(move.first));
        PutNumber(answer, std::get<1>(move.first));
        PutLevelsOf(answer, {std::get<2>(move.first), std::get<3>(move.first), std::get<4>(move.first)});
        PutLevelsOf(answer, {std::get<5>(move.first), std::get<6>(move.first), std::get<7>(move.first)});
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
        if (!ReadKind(holder.Kinds[pc.Kind], &before, &now) || (after = LevelsOf(now)) == before) continue;
        DescribedPc described = holder.Describe(pc);
        if (!described.Ok) return;
        std::string moved;
        PutNumber(&moved, pc.Place.Batch);
        PutNumber(&moved, pc.Place.Position);
        PutLevelsOf(&moved, before);
        PutLevelsOf(&moved, after);
        PutBytes(&moved, described.Id);
        PutDifferingLines(&moved, described.Machine, baseline, holder.InUse, false);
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
        for (uint32_t entry : holder.AskedLists[pc.Asked]) ++asked[entry];
        if (examples.size() < most) examples.push_back(&pc);
    }
    std::string described;
    for (const HeldPc* pc : examples) {
        DescribedPc read = holder.Describe(*pc);
        if (!read.Ok) return;
        PcGrade grade = GradePc(read.Machine, holder.InUse, true);
        std::string example;
        PutNumber(&example, pc->Place.Batch);
        PutNumber(&example, pc->Place.Position);
        PutBytes(&example, read.Id);
        PutLevelsOf(&example, LevelsOf(grade.Result));
        PutBytes(&example, grade.Commentary);
        PutBytes(&described, example);
    }
    PutNumber(answer, (uint32_t)asked.size());
    for (const auto& entry : asked) {
        PutEntry(answer, holder.Names[entry.first]);
        PutNumber(answer, entry.second);
    }
    answer->append(described);
}

// A board whose PCs in a worker take longer than some 8 ms to describe again (some 4 µs each)
// keeps their machines from the load on, the largest boards first, for at most an eighth of the
// worker's PCs (some 1.4 KB more each: at most some 180 bytes a held PC). A board of more than
// kMostResidentBoardPcs takes longer than an answer should to grade again alone (some 7 µs a
// PC), kept machines or not: the room goes to the boards whose edit they bring within it.
const size_t kResidentBoardPcs = 2048;
const size_t kMostResidentBoardPcs = 8192;

void Settle(Holder& holder, std::string* answer) {
    std::map<BoardKey, std::vector<size_t>> byBoard;
    for (size_t place = 0; place < holder.Pcs.size(); ++place) byBoard[holder.Pcs[place].Board].push_back(place);
    std::vector<const std::vector<size_t>*> large;
    for (const auto& board : byBoard)
        if (board.second.size() >= kResidentBoardPcs && board.second.size() <= kMostResidentBoardPcs)
            large.push_back(&board.second);
    std::stable_sort(large.begin(), large.end(), [](auto* a, auto* b) { return a->size() > b->size(); });
    size_t room = std::max(kKeptDescribed, holder.Pcs.size() / 8);
    for (const std::vector<size_t>* board : large) {
        if (board->size() > room) continue;
        room -= board->size();
        for (size_t place : *board) {
            DescribedPc described = holder.Describe(holder.Pcs[place]);
            if (!described.Ok) return;  // no answer: the console then knows the worker failed
            holder.Resident.emplace(place, std::move(described.Machine));
        }
    }
    holder.Resident.rehash(0);
    answer->clear();
    PutNumber(answer, kSettle);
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
    else if (kind == kEffectAlone) EffectAlone(holder, record, answer);
    else if (kind == kListMoved) ListMoved(holder, baseline, record, answer);
    else if (kind == kDescribeBoard) DescribeBoard(holder, record, answer);
    else if (kind == kSettle && record.AtEnd()) Settle(holder, answer);
}

}  // namespace console
