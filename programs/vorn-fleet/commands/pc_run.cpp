// The opening, the workers and the answers that grade, compare, boards and check share.
#include "commands/pc_run.h"

#include <unistd.h>

#include <cstdio>

#include "commands/finish.h"
#include "pci_ids.h"
#include "tallies/board_names.h"
#include "text_encoding.h"

// A job count of 0 or less means one job for each available processor.
int JobsFor(const FleetOptions& options) { return options.Jobs > 0 ? options.Jobs : AvailableProcessors(); }

bool ShowProgress(const FleetOptions& options) {
    if (options.Progress == FleetOptions::Auto) return isatty(STDERR_FILENO) == 1;
    return options.Progress == FleetOptions::Shown;
}

namespace {

// Standard output once something could not be written to it: a reader gone (a pipe closed
// early) or a full disk. Nothing more is then graded.
bool OutputFailed() { return std::ferror(stdout) != 0; }

// Nothing of what remains is handed out once standard output has failed, so that a run piped
// into `head` ends soon after it, the tasks in flight answered; nor once `stopped` is set.
NextTask TasksFrom(FleetInput& input, ProgressLine& progress, const bool* stopped) {
    // The two stop conditions come before input.Next, so that no piece is taken from the input and
    // then dropped. Input, progress and the flag are held by reference or pointer and must outlive
    // the returned function.
    return [&input, &progress, stopped](std::string* task, size_t* pcs) {
        InputPiece piece;
        if (OutputFailed() || (stopped != nullptr && *stopped) || !input.Next(&piece)) return false;
        *task = EncodeInputPiece(piece);
        *pcs = PcsIn(piece);
        progress.Handed(*pcs);
        return true;
    };
}

// Kind, id, message: ReadAnswerKind reads them back in this order and accepts nothing after them.
std::string RefusedAnswer(const DescribedPc& pc) {
    std::string answer;
    PutNumber(&answer, kRefused);
    PutBytes(&answer, pc.Id);
    PutBytes(&answer, pc.Error);
    return answer;
}

}  // namespace

// Stops at the first failure and says only that one. An empty folder is not loaded and its set
// stays as the caller made it, which lets check run without override files.
bool OpenRun(const FleetOptions& options, std::initializer_list<OverrideSide> sides, FleetInput* input) {
    std::string error;
    for (const OverrideSide& side : sides)
        if (!side.Folder.empty() && !LoadOverrideSet(side.Folder, side.Set, &error)) return (Fail(error), false);
    // The database is not used until NamesOf, after the workers; trying it here makes an
    // unreadable one fail before any PC is graded.
    if ((!options.PciIds.empty() && !PciIdsReadable(options.PciIds, &error)) ||
        !input->Open(options.Inputs, JobsFor(options) > 1, &error))
        return (Fail(error), false);
    std::string warnings;
    for (const OverrideSide& side : sides) warnings += side.Set->Warnings;
    std::fputs(warnings.c_str(), stderr);
    return true;
}

bool RunWorkers(const FleetOptions& options, FleetInput& input, const DoTask& work, const ReadAnswer& take,
                const bool* stopped) {
    ProgressLine progress(ShowProgress(options), input);
    bool damaged = false;
    TakeAnswer checked = [&take, &damaged, &progress](std::string_view answer) {
        // Every answer is still taken after a damaged one, and a later good answer cannot clear
        // the mark; the run fails once the workers have ended.
        damaged |= !take(answer, progress);
        progress.Done();
    };
    std::string error;
    bool ran = RunInOrder(JobsFor(options), TasksFrom(input, progress, stopped), work, checked, &error);
    // The progress line goes first, so that a failure message does not land on it.
    progress.Clear();
    if (!ran) return (Fail(error), false);
    if (damaged) return (Fail("a worker's answer was damaged"), false);
    return true;
}

std::vector<DescribedPc> DescribeAll(std::string_view task) {
    std::vector<DescribedPc> pcs;
    InputPiece piece;
    if (!DecodeInputPiece(task, &piece)) {
        // The single entry stands for the whole piece. It relies on Ok starting out false, so that
        // PutAnswers sends its Error as a refusal.
        pcs.emplace_back();
        pcs.back().Error = "vorn-fleet: a task was damaged on its way to the worker";
        return pcs;
    }
    ForEachPc(piece, [&pcs](const PcSource& source) { pcs.push_back(DescribePc(source)); });
    return pcs;
}

// The pointers lead into `pcs`, which must stay alive and unchanged while they are in use.
std::vector<const machine::Machine*> MachinesOf(const std::vector<DescribedPc>& pcs) {
    std::vector<const machine::Machine*> machines;
    for (const DescribedPc& pc : pcs)
        if (pc.Ok) machines.push_back(&pc.Machine);
    return machines;
}

void PutAnswers(const std::vector<DescribedPc>& pcs, std::string* answers,
                const std::function<std::string(const DescribedPc& pc, size_t n)>& answer) {
    // Counts only the PCs that were read, to match the order of MachinesOf. With three PCs of
    // which the second is refused, the third gets n = 1, the index of its grade, while the answers
    // still follow the input order.
    size_t read = 0;
    for (const DescribedPc& pc : pcs) PutBytes(answers, pc.Ok ? answer(pc, read++) : RefusedAnswer(pc));
}

// For any kind but kRefused the reader is left just behind the kind, for the caller to read the
// rest.
bool ReadAnswerKind(WireReader& answer, uint32_t* kind, Refusal* refusal) {
    if (!answer.Number(kind)) return false;
    return *kind != kRefused || (answer.Bytes(&refusal->Id) && answer.Bytes(&refusal->Message) && answer.AtEnd());
}

void ListRefusal(const Refusal& refusal, size_t limit, std::vector<RefusedPc>* listed) {
    auto utf8 = [](const std::string& text) { return IsValidUtf8(text) ? text : GbkToUtf8(text); };
    // Only the first `limit` refusals are kept, in the order they are taken; a limit of 0 keeps
    // none.
    if (listed->size() < limit) listed->push_back({utf8(refusal.Id), utf8(refusal.Message)});
}

void ReportRefusal(const Refusal& refusal, ProgressLine& progress) {
    progress.Clear();
    std::fprintf(stderr, "%s\n", EscapeControlCharacters(refusal.Message).c_str());
}

std::string TooManyBoards() {
    return "more than " + std::to_string(kMaxBoards) + " different boards (PCI vendor and device IDs): more than a "
           "report keeps apart; is the input a population of PCs?";
}

// Problems with the database are printed and do not fail the run. A board may be missing from the
// result, so callers need a fallback, as NameBoards has.
std::map<BoardKey, std::string> NamesOf(const FleetOptions& options, const std::set<BoardKey>& boards) {
    std::vector<std::string> problems;
    std::string database = options.PciIds.empty() ? kDebianPciIds : options.PciIds;
    std::map<BoardKey, std::string> names = PciNames(database, boards, &problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", EscapeControlCharacters(problem).c_str());
    return names;
}
