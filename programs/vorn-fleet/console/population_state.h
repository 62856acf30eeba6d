// What the console's process holds of the population: the workers that hold the PCs, the two
// sets, and the PCs counted by kind (population_wire.h), which is all the reports need.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "console/held_workers.h"
#include "console/population.h"
#include "tallies/comparison.h"

namespace console {

struct PcKind {
    Levels Baseline;
    GradingResult Now;
    unsigned long Pcs = 0;
};

// What compare counts of a PC: its levels before and after, and its board.
struct ComparedKind {
    Levels Before, After;
    BoardKey Board;
    bool operator<(const ComparedKind& other) const;
};

struct Population {
    // Asking the workers for the moved PCs' details reads their pipes, also for a const report.
    mutable std::vector<HeldWorker> Workers;
    mutable bool Broken = false;  // a worker failed: nothing more is asked of them
    OverrideSet Baseline, Edited;
    std::vector<std::string> Inputs;
    std::unordered_map<std::string, PcKind> Kinds;
    // The same PCs by what compare counts of them: far fewer kinds, for the report an edit is
    // answered with.
    std::map<ComparedKind, unsigned long> Compared;
    // The entries the edited set answers otherwise than the baseline (RecordDifferingEntries),
    // found while the workers grade again.
    unsigned long Differing = 0;
    std::vector<DifferingEntry> DifferingEntries;
    // What the baseline's grading found that no edit changes: the boards' names in the PCI ID
    // database, and the NVIDIA names each board's PCs gave, in input order as boards counts them.
    std::map<BoardKey, std::string> DatabaseNames;
    std::map<BoardKey, std::vector<std::pair<std::string, unsigned long>>> NvidiaNames;
    unsigned long Refused = 0;
    std::vector<RefusedPc> FirstRefused;  // at most kMaxListed
    unsigned long GradedAgain = 0;        // by the latest UseEditedSet
    // The PCs counted by kind as the baseline graded them, for its boards report: what Kinds
    // was before any edit.
    std::unordered_map<std::string, PcKind> BaselineKinds;
};

// Counts `pcs` of `kind` in (a negative count out); false when the kind is damaged or would go
// below none.
bool CountKind(Population& population, const std::string& kind, long pcs);

}  // namespace console
