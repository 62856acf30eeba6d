#include "fleet_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "board_names.h"
#include "board_reports.h"
#include "board_tally.h"
#include "explain.h"
#include "comparison.h"
#include "pci_ids.h"
#include "grade_line.h"
#include "ordered_workers.h"
#include "override_record.h"
#include "pc_grading.h"
#include "progress_line.h"
#include "reports.h"
#include "result_wire.h"
#include "standard_options.h"
#include "text_encoding.h"
#include "worker_wire.h"

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "vorn-fleet: %s\n", what.c_str());
    return 2;
}

// 1 when some PC was refused, as standard error then says.
int StatusOfRefused(unsigned long refused) {
    if (refused == 0) return 0;
    std::fprintf(stderr, "vorn-fleet: %lu PCs refused\n", refused);
    return 1;
}

int JobsFor(const FleetOptions& options) { return options.Jobs > 0 ? options.Jobs : AvailableProcessors(); }

bool ShowProgress(const FleetOptions& options) {
    if (options.Progress == FleetOptions::Auto) return isatty(STDERR_FILENO) == 1;
    return options.Progress == FleetOptions::Shown;
}

// Standard output once something could not be written to it: a reader gone (a pipe closed
// early) or a full disk. Nothing more is then graded.
bool OutputFailed() { return std::ferror(stdout) != 0; }

// Nothing of what remains is handed out once standard output has failed, so that a run piped
// into `head` ends soon after it, the tasks in flight answered; nor once `stopped` is set.
NextTask TasksFrom(FleetInput& input, ProgressLine& progress, const bool* stopped) {
    return [&input, &progress, stopped](std::string* task, size_t* pcs) {
        InputPiece piece;
        if (OutputFailed() || (stopped != nullptr && *stopped) || !input.Next(&piece)) return false;
        *task = EncodeInputPiece(piece);
        *pcs = PcsIn(piece);
        progress.Handed(*pcs);
        return true;
    };
}

// Takes one answer in; false when it is damaged.
using ReadAnswer = std::function<bool(std::string_view answer)>;

// The input's PCs through the command's workers, the answers taken in input order. A damaged
// answer fails the run, as a worker that stops does; false then, with the reason said. Once
// `stopped` is set, nothing more is handed out.
// The progress line is cleared at the end, before anything else is written.
bool RunWorkers(const FleetOptions& options, FleetInput& input, ProgressLine& progress, const DoTask& work,
                const ReadAnswer& take, const bool* stopped = nullptr) {
    bool damaged = false;
    TakeAnswer checked = [&take, &damaged, &progress](std::string_view answer) {
        damaged |= !take(answer);
        progress.Done();
    };
    std::string error;
    bool ran = RunInOrder(JobsFor(options), TasksFrom(input, progress, stopped), work, checked, &error);
    progress.Clear();
    if (!ran) return (Fail(error), false);
    if (damaged) return (Fail("a worker's answer was damaged"), false);
    return true;
}

// The PCs of a task, described, in order; a damaged task is one PC that says so. The PCs of a
// task are graded together, so that each override set is put in use once for them all.
std::vector<DescribedPc> DescribeAll(std::string_view task) {
    std::vector<DescribedPc> pcs;
    InputPiece piece;
    if (!DecodeInputPiece(task, &piece)) {
        pcs.emplace_back();
        pcs.back().Error = "vorn-fleet: a task was damaged on its way to the worker";
        return pcs;
    }
    ForEachPc(piece, [&pcs](const PcSource& source) { pcs.push_back(DescribePc(source)); });
    return pcs;
}

// The machines of the PCs that were read, in order.
std::vector<const sim::Machine*> MachinesOf(const std::vector<DescribedPc>& pcs) {
    std::vector<const sim::Machine*> machines;
    for (const DescribedPc& pc : pcs)
        if (pc.Ok) machines.push_back(&pc.Machine);
    return machines;
}

// An answer is a record that starts with what became of the PC. Every command answers a
// refused PC alike: kRefused, the PC's id and what is wrong with it.
enum AnswerKind : uint32_t { kGraded, kMoved, kRefused };

std::string RefusedAnswer(const DescribedPc& pc) {
    std::string answer;
    PutNumber(&answer, kRefused);
    PutBytes(&answer, pc.Id);
    PutBytes(&answer, pc.Error);
    return answer;
}

// Each PC's answer, in order, put into `answers`: `answer` makes that of the n-th PC that was
// read (n counts from 0).
void PutAnswers(const std::vector<DescribedPc>& pcs, std::string* answers,
                const std::function<std::string(const DescribedPc& pc, size_t n)>& answer) {
    size_t read = 0;
    for (const DescribedPc& pc : pcs) PutBytes(answers, pc.Ok ? answer(pc, read++) : RefusedAnswer(pc));
}

struct Refusal {
    std::string Id;
    std::string Message;  // FILE:LINE: what is wrong
};

bool ReadRefusal(WireReader& answer, Refusal* refusal) {
    return answer.Bytes(&refusal->Id) && answer.Bytes(&refusal->Message) && answer.AtEnd();
}

// A refusal may quote the input (an id, a value): shown with its controls escaped.
void ReportRefusal(const Refusal& refusal, ProgressLine& progress) {
    progress.Clear();
    std::fprintf(stderr, "%s\n", EscapeControlCharacters(refusal.Message).c_str());
}

// A refused PC's answer, read and said on standard error.
bool TakeRefusal(WireReader& answer, ProgressLine& progress, Refusal* refusal) {
    if (!ReadRefusal(answer, refusal)) return false;
    ReportRefusal(*refusal, progress);
    return true;
}

// ---- grade -----------------------------------------------------------------------------

// kGraded and each PC's line.
void GradeAnswers(std::string_view task, const OverrideSet& overrides, bool commentary, std::string* answers) {
    std::vector<DescribedPc> pcs = DescribeAll(task);
    std::vector<PcGrade> grades = GradePcs(MachinesOf(pcs), overrides, commentary);
    PutAnswers(pcs, answers, [&](const DescribedPc& pc, size_t n) {
        std::string answer;
        PutNumber(&answer, kGraded);
        PutBytes(&answer, GradeLine(pc.Id, grades[n], commentary));
        return answer;
    });
}

// The PC's line on standard output; a refused PC's message on standard error too.
// A progress line on the same terminal is taken off first.
bool TakeGradeAnswer(std::string_view answer, unsigned long* refused, ProgressLine& progress, bool toTerminal) {
    WireReader wire(answer);
    uint32_t kind;
    Refusal refusal;
    std::string refusedLine;
    std::string_view line;
    if (!wire.Number(&kind)) return false;
    if (kind == kRefused) {
        if (!ReadRefusal(wire, &refusal)) return false;
        refusedLine = RefusedLine(refusal.Id, refusal.Message);
        line = refusedLine;
    } else if (!wire.Bytes(&line)) {
        return false;
    }
    if (toTerminal) progress.Clear();
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    if (kind == kRefused) {
        ++*refused;
        ReportRefusal(refusal, progress);
    }
    return true;
}

// ---- compare ---------------------------------------------------------------------------

Levels LevelsOf(const GradingResult& result) {
    Levels levels;
    levels.Return = result.Return;
    levels.Dx9 = result.Dx9Level;
    levels.Dx11 = result.Dx11Level;
    return levels;
}

// The six figures of a compared PC.
void PutLevels(std::string* answer, const Levels& before, const Levels& after) {
    for (const Levels* levels : {&before, &after}) {
        PutNumber(answer, (uint32_t)levels->Return);
        PutNumber(answer, levels->Dx9);
        PutNumber(answer, levels->Dx11);
    }
}

bool ReadLevels(WireReader& answer, Levels* before, Levels* after) {
    for (Levels* levels : {before, after}) {
        uint32_t code;
        if (!answer.Number(&code) || !answer.Number(&levels->Dx9) || !answer.Number(&levels->Dx11)) return false;
        levels->Return = (int)code;
    }
    return true;
}

// The lines of the PC's commentary that only one of the sets prints, tier by tier, each a
// byte string marked with its side and its tier; in English with `english`.
void PutDifferingLines(std::string* answer, const sim::Machine& machine, const OverrideSet& before,
                       const OverrideSet& after, bool english) {
    std::pair<std::string, std::string> b = SplitAtTiers(GradePc(machine, before, true).Commentary);
    std::pair<std::string, std::string> a = SplitAtTiers(GradePc(machine, after, true).Commentary);
    auto readable = [english](const std::string& gbk) {
        return english ? commentary::ExplainCommentary(gbk) : GbkToUtf8(gbk);
    };
    for (const auto& tier : {std::make_pair("DX9C: ", std::make_pair(b.first, a.first)),
                             std::make_pair("DX11: ", std::make_pair(b.second, a.second))})
        for (const std::string& line : DifferingLines(readable(tier.second.first), readable(tier.second.second)))
            PutBytes(answer, line.substr(0, 1) + tier.first + line.substr(1));
}

// kGraded, the levels under both sets and the board; kMoved, the levels, the board, the id and
// the differing lines for a PC that moved, while `detailed` (the worker's count of them) is
// below the list's length.
void CompareAnswers(std::string_view task, const OverrideSet& before, const OverrideSet& after, size_t listLimit,
                    bool english, size_t* detailed, std::string* answers) {
    std::vector<DescribedPc> pcs = DescribeAll(task);
    std::vector<const sim::Machine*> machines = MachinesOf(pcs);
    std::vector<PcGrade> graded[2] = {GradePcs(machines, before, false), GradePcs(machines, after, false)};
    PutAnswers(pcs, answers, [&](const DescribedPc& pc, size_t n) {
        Levels levelsBefore = LevelsOf(graded[0][n].Result), levelsAfter = LevelsOf(graded[1][n].Result);
        bool detail = !(levelsBefore == levelsAfter) && *detailed < listLimit;
        std::string answer;
        PutNumber(&answer, detail ? kMoved : kGraded);
        PutLevels(&answer, levelsBefore, levelsAfter);
        BoardKey board = BoardOf(graded[0][n].Result);
        PutNumber(&answer, board.Vendor);
        PutNumber(&answer, board.Device);
        if (!detail) return answer;
        ++*detailed;
        PutBytes(&answer, pc.Id);
        PutDifferingLines(&answer, pc.Machine, before, after, english);
        return answer;
    });
}

// The id and the differing lines of a moved PC's answer.
bool ReadMovedPc(WireReader& answer, MovedPc* moved) {
    std::string id;
    if (!answer.Bytes(&id)) return false;
    moved->Id = IsValidUtf8(id) ? id : GbkToUtf8(id);
    while (!answer.AtEnd()) {
        std::string line;
        if (!answer.Bytes(&line)) return false;
        moved->DifferingLines.push_back(line);
    }
    return true;
}

// Counts the PC into the comparison, and lists it while the list has room. A PC that moved on a
// board past kMaxBoards sets `tooManyBoards` instead.
bool TakeCompareAnswer(std::string_view answer, Comparison& comparison, ProgressLine& progress, bool* tooManyBoards) {
    WireReader wire(answer);
    uint32_t kind;
    if (!wire.Number(&kind)) return false;
    if (kind == kRefused) {
        Refusal refusal;
        if (!TakeRefusal(wire, progress, &refusal)) return false;
        ++comparison.Refused;
        auto utf8 = [](const std::string& text) { return IsValidUtf8(text) ? text : GbkToUtf8(text); };
        if (comparison.FirstRefused.size() < comparison.ListLimit)
            comparison.FirstRefused.push_back({utf8(refusal.Id), utf8(refusal.Message)});
        return true;
    }
    MovedPc moved;
    BoardKey board;
    if (!ReadLevels(wire, &moved.Before, &moved.After) || !wire.Number(&board.Vendor) || !wire.Number(&board.Device))
        return false;
    if (!CountPc(comparison, moved.Before, moved.After, board)) return (*tooManyBoards = true);
    if (kind != kMoved || comparison.FirstMoved.size() >= comparison.ListLimit) return true;
    if (!ReadMovedPc(wire, &moved)) return false;
    comparison.FirstMoved.push_back(std::move(moved));
    return true;
}

std::string TooManyBoards() {
    return "more than " + std::to_string(kMaxBoards) + " different boards (PCI vendor and device IDs): more than a "
           "report keeps apart; is the input a population of PCs?";
}

// The database that names the boards: the one given, or Debian's.
std::string PciIdsOf(const FleetOptions& options) { return options.PciIds.empty() ? kDebianPciIds : options.PciIds; }

// The names the database gives `boards`; what could not be read of it is said on standard error.
std::map<BoardKey, std::string> NamesOf(const FleetOptions& options, const std::set<BoardKey>& boards) {
    std::vector<std::string> problems;
    std::map<BoardKey, std::string> names = PciNames(PciIdsOf(options), boards, &problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", EscapeControlCharacters(problem).c_str());
    return names;
}

// ---- boards ----------------------------------------------------------------------------

// kGraded, each PC's result and, for an NVIDIA board, the name its driver gives it.
void BoardAnswers(std::string_view task, const OverrideSet& overrides, std::string* answers) {
    std::vector<DescribedPc> pcs = DescribeAll(task);
    std::vector<PcGrade> grades = GradePcs(MachinesOf(pcs), overrides, false);
    PutAnswers(pcs, answers, [&](const DescribedPc& pc, size_t n) {
        std::string answer;
        PutNumber(&answer, kGraded);
        PutGradingResult(&answer, grades[n].Result);
        PutBytes(&answer, BoardOf(grades[n].Result).Vendor == VendorNvidia ? NvidiaNameOf(pc.Machine) : "");
        return answer;
    });
}

bool TakeBoardAnswer(std::string_view answer, BoardsTally& tally, ProgressLine& progress, bool* tooManyBoards) {
    WireReader wire(answer);
    uint32_t kind;
    if (!wire.Number(&kind)) return false;
    if (kind == kRefused) {
        Refusal refusal;
        if (!TakeRefusal(wire, progress, &refusal)) return false;
        ++tally.Refused;
        return true;
    }
    GradingResult result;
    std::string name;
    if (kind != kGraded || !ReadGradingResult(wire, &result) || !wire.Bytes(&name) || !wire.AtEnd()) return false;
    if (!CountBoardPc(tally, result, name)) *tooManyBoards = true;
    return true;
}

// Each board's name: the database's, else the NVIDIA name most of its PCs gave.
void NameBoards(const FleetOptions& options, BoardsTally& tally) {
    std::set<BoardKey> boards;
    for (const auto& board : tally.Boards) boards.insert(board.first);
    std::map<BoardKey, std::string> names = NamesOf(options, boards);
    for (auto& board : tally.Boards) {
        auto found = names.find(board.first);
        board.second.Name = found != names.end() ? found->second : MostSeenName(board.second);
        // Names are outside text: shown, never passed on raw, in the UTF-8 of the reports.
        if (!IsValidUtf8(board.second.Name)) board.second.Name = GbkToUtf8(board.second.Name);
    }
}

// ---- check -----------------------------------------------------------------------------

// kGraded: the PC was read.
void CheckAnswers(std::string_view task, std::string* answers) {
    PutAnswers(DescribeAll(task), answers, [](const DescribedPc&, size_t) {
        std::string answer;
        PutNumber(&answer, kGraded);
        return answer;
    });
}

bool TakeCheckAnswer(std::string_view answer, unsigned long* read, unsigned long* refused, ProgressLine& progress) {
    WireReader wire(answer);
    uint32_t kind;
    Refusal refusal;
    if (!wire.Number(&kind)) return false;
    if (kind == kRefused && !TakeRefusal(wire, progress, &refusal)) return false;
    ++*read;
    if (kind == kRefused) ++*refused;
    return true;
}

}  // namespace

int RunGrade(const FleetOptions& options) {
    OverrideSet overrides;
    FleetInput input;
    std::string error;
    if (!LoadOverrideSet(options.Before, &overrides, &error) ||
        !input.Open(options.Inputs, JobsFor(options) > 1, &error))
        return Fail(error);
    std::fputs(overrides.Warnings.c_str(), stderr);
    bool commentary = options.Commentary;
    DoTask work = [&overrides, commentary](std::string_view task, std::string* answers) {
        GradeAnswers(task, overrides, commentary, answers);
    };
    // A line a PC: written in large pieces, unless someone reads them as they come.
    static char outputBuffer[256 * 1024];
    bool toTerminal = isatty(STDOUT_FILENO) == 1;
    if (!toTerminal) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    ProgressLine progress(ShowProgress(options), input);
    unsigned long refused = 0;
    auto take = [&refused, &progress, toTerminal](std::string_view answer) {
        return TakeGradeAnswer(answer, &refused, progress, toTerminal);
    };
    if (!RunWorkers(options, input, progress, work, take)) return 2;
    if (!CloseStandardOutput()) return Fail(std::string("cannot write the results: ") + std::strerror(errno));
    return StatusOfRefused(refused);
}

int RunCompare(const FleetOptions& options) {
    OverrideSet before, after;
    FleetInput input;
    std::string error;
    if (!LoadOverrideSet(options.Before, &before, &error) || !LoadOverrideSet(options.After, &after, &error) ||
        (!options.PciIds.empty() && !PciIdsReadable(options.PciIds, &error)) ||
        !input.Open(options.Inputs, JobsFor(options) > 1, &error))
        return Fail(error);
    std::fputs((before.Warnings + after.Warnings).c_str(), stderr);
    // Each worker details at most the list's length of moved PCs, so the first moved PCs of
    // the whole input are always among those detailed. The count is the worker's own copy.
    size_t listLimit = options.ListLimit, detailed = 0;
    bool english = options.English;
    DoTask work = [&before, &after, listLimit, english, &detailed](std::string_view task, std::string* answers) {
        CompareAnswers(task, before, after, listLimit, english, &detailed, answers);
    };
    Comparison comparison;
    comparison.BeforeSet = RecordOverrideSet(options.Before, before);
    comparison.AfterSet = RecordOverrideSet(options.After, after);
    comparison.ListLimit = options.ListLimit;
    ProgressLine progress(ShowProgress(options), input);
    bool tooManyBoards = false;
    auto take = [&comparison, &progress, &tooManyBoards](std::string_view answer) {
        return TakeCompareAnswer(answer, comparison, progress, &tooManyBoards);
    };
    if (!RunWorkers(options, input, progress, work, take, &tooManyBoards)) return 2;
    if (tooManyBoards) return Fail(TooManyBoards());
    std::set<BoardKey> moved;
    for (const auto& board : comparison.MovedBoards) moved.insert(board.first);
    std::map<BoardKey, std::string> names = NamesOf(options, moved);
    for (auto& board : comparison.MovedBoards) board.second.Name = names[board.first];
    return WriteReports(comparison, options.Json, options.HtmlFile);
}

int RunBoards(const FleetOptions& options) {
    OverrideSet overrides;
    FleetInput input;
    std::string error;
    if (!LoadOverrideSet(options.Before, &overrides, &error) ||
        (!options.PciIds.empty() && !PciIdsReadable(options.PciIds, &error)) ||
        !input.Open(options.Inputs, JobsFor(options) > 1, &error))
        return Fail(error);
    std::fputs(overrides.Warnings.c_str(), stderr);
    DoTask work = [&overrides](std::string_view task, std::string* answers) { BoardAnswers(task, overrides, answers); };
    BoardsTally tally;
    tally.Folder = options.Before;
    ProgressLine progress(ShowProgress(options), input);
    bool tooManyBoards = false;
    auto take = [&tally, &progress, &tooManyBoards](std::string_view answer) {
        return TakeBoardAnswer(answer, tally, progress, &tooManyBoards);
    };
    if (!RunWorkers(options, input, progress, work, take, &tooManyBoards)) return 2;
    if (tooManyBoards) return Fail(TooManyBoards());
    NameBoards(options, tally);
    BoardsView view;
    view.Top = options.Top;
    view.TopGiven = options.TopGiven;
    view.English = options.English;
    return WriteBoardReports(tally, view, options.Json, options.HtmlFile);
}

int RunCheck(const FleetOptions& options) {
    OverrideSet overrides;  // only checked, with --dir
    FleetInput input;
    std::string error;
    if ((!options.Before.empty() && !LoadOverrideSet(options.Before, &overrides, &error)) ||
        !input.Open(options.Inputs, JobsFor(options) > 1, &error))
        return Fail(error);
    std::fputs(overrides.Warnings.c_str(), stderr);
    unsigned long read = 0, refused = 0;
    ProgressLine progress(ShowProgress(options), input);
    auto take = [&read, &refused, &progress](std::string_view answer) {
        return TakeCheckAnswer(answer, &read, &refused, progress);
    };
    if (!RunWorkers(options, input, progress, CheckAnswers, take)) return 2;
    std::printf("%lu PCs read, %lu refused\n", read, refused);
    if (!CloseStandardOutput()) return Fail(std::string("cannot write the count: ") + std::strerror(errno));
    // A check fails on what the players' PCs would read otherwise than the files look, too.
    return refused > 0 || !overrides.Warnings.empty() ? 1 : 0;
}
