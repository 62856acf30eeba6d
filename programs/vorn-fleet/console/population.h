// A population held for the console: read and graded once under the baseline set, then graded
// again under each edited set, where only the PCs whose last grading asked for an entry that
// the edit changed are graded again. Worker processes hold the PCs; the console's process
// holds the tallies, which give the same reports as vorn-fleet's commands over the same input.
#pragma once

#include <string>
#include <vector>

#include "console/edit_state.h"
#include "grading/board_key.h"
#include "grading/pc_grading.h"
#include "options.h"

namespace console {

struct Population;  // defined in population_state.h

// Reads options.Inputs with options.Jobs workers (the progress line as options.Progress says)
// and grades every PC under `baseline`, which is also the first edited set. False with `error`
// when the input cannot be read as vorn-fleet compare would read it.
bool LoadPopulation(const FleetOptions& options, const OverrideSet& baseline, Population** population,
                    std::string* error);
void ClosePopulation(Population* population);

// Puts `edited` in use: the PCs whose grading under the set in use asked for one of `changed`
// are graded again. False with `error` when a worker failed (the population is then unusable).
bool UseEditedSet(Population& population, const OverrideSet& edited, const std::vector<EntryName>& changed,
                  std::string* error);
// The PCs the latest UseEditedSet graded again: those whose grading asked for a changed entry.
unsigned long GradedAgain(const Population& population);

// The reports below ask the workers for what only they hold (the moved PCs, a board's PCs):
// each is "" when a worker failed.

// What `vorn-fleet compare --json --list LIST` writes with the baseline before and the edited
// set after, the after side named `editedFolder`.
std::string CompareJson(const Population& population, const std::string& baselineFolder,
                        const std::string& editedFolder, size_t list);

// What `vorn-fleet boards --json` writes over the edited set.
std::string BoardsJson(const Population& population, const std::string& editedFolder);
// The same over the baseline, named `baselineFolder`.
std::string BaselineBoardsJson(const Population& population, const std::string& baselineFolder);

// What `alone`, the baseline with one edit made (`changed` its entries that differ from the
// baseline), does to the players: the members of `vorn-fleet compare --json --list 0` with the
// baseline before and `alone` after that say who moved (moved, up, down, transitions,
// movedBoards), as one JSON object. The workers grade the PCs whose baseline grading asked for
// a changed entry and keep nothing of it. "" when a worker failed.
std::string EffectAloneJson(const Population& population, const OverrideSet& alone,
                            const std::vector<EntryName>& changed);
// The same for `edit` made on `baseline` alone; "null" for an edit that cannot be made there
// (the removal of an entry that only an earlier edit set).
std::string EditEffectJson(const Population& population, const OverrideSet& baseline, const EntryEdit& edit);

// One board under the edited set, as JSON: its PCs' levels per tier, routes, what limits each
// level, up to `examples` of its PCs with their commentary (GBK as UTF-8, and in English), and
// the entries its PCs asked for with the value they read.
std::string BoardJson(const Population& population, const BoardKey& board, size_t examples);

}  // namespace console
