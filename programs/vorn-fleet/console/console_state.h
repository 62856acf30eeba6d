// What the console's routes ask of the state they serve: a small record of functions, so that
// the HTTP layer holds no state of its own and its tests can put a fake behind it. The serve
// command fills it from the pending edits and the held population.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "console/edit_state.h"
#include "grading/board_key.h"

namespace console {

// How a change of the state went: Refused changed nothing (a bad value, nothing to undo);
// Failed is the server's own fault (a journal or a file that could not be written, a worker
// that stopped). `why` says what, in either case.
enum class Outcome { Done, Refused, Failed };

struct ConsoleState {
    std::function<unsigned long()> Version;
    std::function<Outcome(const EntryEdit& edit, std::string* why)> Edit;
    std::function<Outcome(std::string* why)> Undo;
    std::function<Outcome(std::string* why)> Redo;
    std::function<Outcome(std::vector<SavedFile>* written, std::string* why)> Save;
    std::function<std::vector<EntryEdit>()> Pending;
    std::function<std::string(size_t list)> CompareJson;  // compare --json --list LIST
    std::function<std::string()> BoardsJson;              // boards --json
    std::function<std::string()> BaselineBoardsJson;      // boards --dir DIR --json
    // What the edit alone does against the baseline (population.h's EffectAloneJson), "null"
    // when it cannot be made on the baseline's files alone; "" when a worker failed.
    std::function<std::string(const EntryEdit& edit)> EffectAlone;
    // compare --html's sections for LIST (console/compare_view.h); false with why.
    std::function<bool(size_t list, std::string* html, std::string* why)> CompareView;
    // One board's answer of the held population with up to EXAMPLES PCs (console/population.h).
    std::function<std::string(const BoardKey& board, size_t examples)> BoardJson;
};

}  // namespace console
