// What grade, compare, boards and check share: the run opened (override sets, the PCI ID
// database, the input, the sets' warnings), the input's PCs through the workers with the
// progress line, and the answers' common start, a refused PC's answer being alike in all.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "grading/board_key.h"
#include "grading/pc_grading.h"
#include "options.h"
#include "pipeline/fleet_input.h"
#include "pipeline/ordered_workers.h"
#include "pipeline/progress_line.h"
#include "pipeline/worker_wire.h"
#include "tallies/board_tally.h"
#include "tallies/comparison.h"

// One side's override files: the folder, as given, and the set read from it.
struct OverrideSide {
    const std::string& Folder;
    OverrideSet* Set;
};

// Loads each side's set (none from a folder ""), checks the PCI ID database when one is given
// and opens the input, in that order; then says the sets' warnings on standard error. False,
// with the reason said, when the run cannot be made.
bool OpenRun(const FleetOptions& options, std::initializer_list<OverrideSide> sides, FleetInput* input);

// Takes one answer in; false when it is damaged. A message on standard error clears the
// progress line first.
using ReadAnswer = std::function<bool(std::string_view answer, ProgressLine& progress)>;

// The input's PCs through the command's workers, with the progress line when it is shown, the
// answers taken in input order. A damaged answer fails the run, as a worker that stops does;
// false then, with the reason said. Once `stopped` is set, nothing more is handed out. The
// progress line is cleared at the end, before anything else is written.
bool RunWorkers(const FleetOptions& options, FleetInput& input, const DoTask& work, const ReadAnswer& take,
                const bool* stopped = nullptr);

// The PCs of a task, described, in order; a damaged task is one PC that says so. The PCs of a
// task are graded together, so that each override set is put in use once for them all.
std::vector<DescribedPc> DescribeAll(std::string_view task);

// The machines of the PCs that were read, in order.
std::vector<const machine::Machine*> MachinesOf(const std::vector<DescribedPc>& pcs);

// An answer is a record that starts with what became of the PC. Every command answers a
// refused PC alike: kRefused, the PC's id and what is wrong with it.
enum AnswerKind : uint32_t { kGraded, kMoved, kRefused };

// Each PC's answer, in order, put into `answers`: `answer` makes that of the n-th PC that was
// read (n counts from 0).
void PutAnswers(const std::vector<DescribedPc>& pcs, std::string* answers,
                const std::function<std::string(const DescribedPc& pc, size_t n)>& answer);

struct Refusal {
    std::string Id;
    std::string Message;  // FILE:LINE: what is wrong
};

// The kind an answer starts with and, when it is kRefused, the rest of it into `refusal`;
// false when the answer is damaged.
bool ReadAnswerKind(WireReader& answer, uint32_t* kind, Refusal* refusal);

// The refusal put into a report's list of them (in UTF-8, as the reports are) while it holds
// fewer than `limit`.
void ListRefusal(const Refusal& refusal, size_t limit, std::vector<RefusedPc>* listed);

// A refusal on standard error. It may quote the input (an id, a value): shown with its
// controls escaped.
void ReportRefusal(const Refusal& refusal, ProgressLine& progress);

// Why compare and boards stop at kMaxBoards.
std::string TooManyBoards();

// The names the PCI ID database (the one given, or Debian's) gives `boards`; what could not be
// read of it is said on standard error.
std::map<BoardKey, std::string> NamesOf(const FleetOptions& options, const std::set<BoardKey>& boards);

// The workers a run starts: --jobs, or one per available processor.
int JobsFor(const FleetOptions& options);
// Whether the progress line is shown: --progress, or standard error is a terminal.
bool ShowProgress(const FleetOptions& options);

// What compare and boards make of a graded PC, which the console's held population makes alike.
Levels LevelsOf(const GradingResult& result);
// The lines of the PC's commentary that only one of the sets prints, tier by tier, each a byte
// string put into `answer`, marked with its side and its tier; in English with `english`.
void PutDifferingLines(std::string* answer, const machine::Machine& machine, const OverrideSet& before,
                       const OverrideSet& after, bool english);
// The PC's id and then the lines PutDifferingLines put, read to the end of `answer`.
bool ReadMovedPc(WireReader& answer, MovedPc* moved);
// Each board's name: the database's (`names`), else the NVIDIA name most of its PCs gave.
void NameBoards(const std::map<BoardKey, std::string>& names, BoardsTally& tally);
