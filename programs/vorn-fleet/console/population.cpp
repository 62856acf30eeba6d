// The held population graded again under an edited set, and let go.
#include "console/population_state.h"

#include <map>
#include <tuple>
#include <utility>

#include "commands/pc_run.h"
#include "tallies/override_record.h"

#include "console/population_wire.h"

namespace console {

namespace {

// Marks the population broken for good, so that later calls of UseEditedSet refuse at once;
// returns false for callers to pass straight on.
bool Failed(const Population& population, std::string* error, const char* what) {
    population.Broken = true;
    *error = what;
    return false;
}

}  // namespace

// Orders by board, then the baseline's levels, then the edited set's: kinds that agree in all
// eight values share one tally.
bool ComparedKind::operator<(const ComparedKind& other) const {
    auto key = [](const ComparedKind& kind) {
        return std::make_tuple(kind.Board.Vendor, kind.Board.Device, kind.Before.Return, kind.Before.Dx9,
                               kind.Before.Dx11, kind.After.Return, kind.After.Dx9, kind.After.Dx11);
    };
    return key(*this) < key(other);
}

// Adds `pcs` (negative for PCs leaving) to a kind's tally and to the coarser Compared tally that
// it falls under. Returns false, with nothing changed, when more PCs would leave than the kind
// holds, or when a new kind does not read.
bool CountKind(Population& population, const std::string& kind, long pcs) {
    auto found = population.Kinds.find(kind);
    if (found == population.Kinds.end()) {
        PcKind added;
        if (pcs < 0 || !ReadKind(kind, &added.Baseline, &added.Now)) return false;
        found = population.Kinds.emplace(kind, added).first;
    }
    if (pcs < 0 && found->second.Pcs < (unsigned long)-pcs) return false;
    found->second.Pcs += pcs;
    const PcKind& counted = found->second;
    ComparedKind compared{counted.Baseline, LevelsOf(counted.Now), BoardOf(counted.Now)};
    // Several kinds may fall under one compared kind, so this tally can outlast the kind's own;
    // either is erased on reaching zero, leaving no empty rows.
    auto byCompare = population.Compared.emplace(compared, 0).first;
    byCompare->second += pcs;
    if (byCompare->second == 0) population.Compared.erase(byCompare);
    if (found->second.Pcs == 0) population.Kinds.erase(found);
    return true;
}

bool UseEditedSet(Population& population, const OverrideSet& edited, const std::vector<EntryName>& changed,
                  std::string* error) {
    if (population.Broken) return Failed(population, error, "a worker process failed earlier");
    std::string request = ChangeRequest(kGradeAgain, edited, changed);
    // All requests go out before any answer is awaited, so that the workers grade at the same
    // time.
    for (HeldWorker& worker : population.Workers)
        if (!SendRequest(worker, request)) return Failed(population, error, "a worker process stopped");
    Comparison differing;
    RecordDifferingEntries(population.Baseline, edited, &differing);
    // Every worker's changes are read before any is counted, so that a failed worker leaves
    // the tallies as they were.
    std::vector<std::string> answers(population.Workers.size());
    for (size_t i = 0; i < answers.size(); ++i)
        if (!ReceiveAnswer(population.Workers[i], &answers[i]))
            return Failed(population, error, "a worker process stopped before it graded again");
    // Net change of each kind over all workers: if one moves 3 PCs from A to B and another 2 from
    // B to A, A ends at -1 and B at +1.
    std::map<std::string, long> counts;
    unsigned long gradedAgain = 0;
    for (const std::string& answer : answers) {
        WireReader wire(answer);
        uint32_t again, pcs;
        // An answer is the number of PCs graded again, then a kind before, a kind after and a PC
        // count for each move.
        if (!wire.Number(&again)) return Failed(population, error, "a worker's answer was damaged");
        gradedAgain += again;
        while (!wire.AtEnd()) {
            std::string before, after;
            if (!wire.Bytes(&before) || !wire.Bytes(&after) || !wire.Number(&pcs))
                return Failed(population, error, "a worker's answer was damaged");
            counts[before] -= pcs;
            counts[after] += pcs;
        }
    }
    // The PCs that left a kind first, so that no kind goes below none on its way.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& count : counts)
            if ((pass == 0) == (count.second < 0) && count.second != 0 && !CountKind(population, count.first, count.second))
                return Failed(population, error, "a worker's answer does not agree with the tallies");
    // Reached only once every tally has been changed, so the set in use and its differing entries
    // match the counts.
    population.Edited = edited;
    population.GradedAgain = gradedAgain;
    population.Differing = differing.Differing;
    population.DifferingEntries = std::move(differing.DifferingEntries);
    return true;
}

unsigned long GradedAgain(const Population& population) { return population.GradedAgain; }

// Accepts null. The workers are stopped first, since their handles live in the population; the
// caller's pointer is dead afterwards.
void ClosePopulation(Population* population) {
    if (population == nullptr) return;
    StopHeldWorkers(population->Workers);
    delete population;
}

}  // namespace console
