#include "fleet_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "comparison.h"
#include "grade_line.h"
#include "ordered_workers.h"
#include "override_record.h"
#include "pc_grading.h"
#include "reports.h"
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

// Standard output once something could not be written to it: a reader gone (a pipe closed
// early) or a full disk. Nothing more is then graded.
bool OutputFailed() { return std::ferror(stdout) != 0; }

// Nothing of what remains is handed out once standard output has failed, so that a run piped
// into `head` ends soon after it, the tasks in flight answered.
NextTask TasksFrom(FleetInput& input) {
    return [&input](std::string* task) {
        PcSource source;
        if (OutputFailed() || !input.Next(&source)) return false;
        *task = EncodePcSource(source);
        return true;
    };
}

// Takes one answer in; false when it is damaged.
using ReadAnswer = std::function<bool(const std::string& answer)>;

// The input's PCs through the command's workers, the answers taken in input order. A damaged
// answer fails the run, as a worker that stops does; false then, with the reason said.
bool RunWorkers(const FleetOptions& options, FleetInput& input, const DoTask& work, const ReadAnswer& take) {
    bool damaged = false;
    TakeAnswer checked = [&take, &damaged](const std::string& answer) { damaged |= !take(answer); };
    std::string error;
    if (!RunInOrder(JobsFor(options), TasksFrom(input), work, checked, &error)) return (Fail(error), false);
    if (damaged) return (Fail("a worker's answer was damaged"), false);
    return true;
}

DescribedPc DescribeTask(const std::string& task) {
    PcSource source;
    if (!DecodePcSource(task, &source)) {
        DescribedPc broken;
        broken.Error = "vorn-fleet: a task was damaged on its way to the worker";
        return broken;
    }
    return DescribePc(source);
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

struct Refusal {
    std::string Id;
    std::string Message;  // FILE:LINE: what is wrong
};

bool ReadRefusal(WireReader& answer, Refusal* refusal) {
    return answer.Bytes(&refusal->Id) && answer.Bytes(&refusal->Message) && answer.AtEnd();
}

void ReportRefusal(const Refusal& refusal) { std::fprintf(stderr, "%s\n", refusal.Message.c_str()); }

// ---- grade -----------------------------------------------------------------------------

// kGraded and the PC's line.
std::string GradeAnswer(const std::string& task, const OverrideSet& overrides, bool commentary) {
    DescribedPc pc = DescribeTask(task);
    if (!pc.Ok) return RefusedAnswer(pc);
    std::string answer;
    PutNumber(&answer, kGraded);
    PutBytes(&answer, GradeLine(pc.Id, GradePc(pc.Machine, overrides, commentary), commentary));
    return answer;
}

// The PC's line on standard output; a refused PC's message on standard error too.
bool TakeGradeAnswer(const std::string& answer, unsigned long* refused) {
    WireReader wire(answer);
    uint32_t kind;
    Refusal refusal;
    std::string line;
    if (!wire.Number(&kind)) return false;
    if (kind == kRefused) {
        if (!ReadRefusal(wire, &refusal)) return false;
        line = RefusedLine(refusal.Id, refusal.Message);
    } else if (!wire.Bytes(&line)) {
        return false;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    if (kind == kRefused) {
        ++*refused;
        ReportRefusal(refusal);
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

// The lines of the PC's commentary that only one of the sets prints, each a byte string.
void PutDifferingLines(std::string* answer, const sim::Machine& machine, const OverrideSet& before,
                       const OverrideSet& after) {
    for (const std::string& line : DifferingLines(GbkToUtf8(GradePc(machine, before, true).Commentary),
                                                  GbkToUtf8(GradePc(machine, after, true).Commentary)))
        PutBytes(answer, line);
}

// kGraded and the levels under both sets; kMoved, the levels, the id and the differing lines
// for a PC that moved, while `detailed` (the worker's count of them) is below the list's length.
std::string CompareAnswer(const std::string& task, const OverrideSet& before, const OverrideSet& after,
                          size_t listLimit, size_t* detailed) {
    DescribedPc pc = DescribeTask(task);
    if (!pc.Ok) return RefusedAnswer(pc);
    Levels levelsBefore = LevelsOf(GradePc(pc.Machine, before, false).Result);
    Levels levelsAfter = LevelsOf(GradePc(pc.Machine, after, false).Result);
    bool detail = !(levelsBefore == levelsAfter) && *detailed < listLimit;
    std::string answer;
    PutNumber(&answer, detail ? kMoved : kGraded);
    PutLevels(&answer, levelsBefore, levelsAfter);
    if (!detail) return answer;
    ++*detailed;
    PutBytes(&answer, pc.Id);
    PutDifferingLines(&answer, pc.Machine, before, after);
    return answer;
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

// Counts the PC into the comparison, and lists it while the list has room.
bool TakeCompareAnswer(const std::string& answer, Comparison& comparison) {
    WireReader wire(answer);
    uint32_t kind;
    if (!wire.Number(&kind)) return false;
    if (kind == kRefused) {
        Refusal refusal;
        if (!ReadRefusal(wire, &refusal)) return false;
        ++comparison.Refused;
        ReportRefusal(refusal);
        return true;
    }
    MovedPc moved;
    if (!ReadLevels(wire, &moved.Before, &moved.After)) return false;
    CountPc(comparison, moved.Before, moved.After);
    if (kind != kMoved || comparison.FirstMoved.size() >= comparison.ListLimit) return true;
    if (!ReadMovedPc(wire, &moved)) return false;
    comparison.FirstMoved.push_back(std::move(moved));
    return true;
}

// ---- check -----------------------------------------------------------------------------

// kGraded: the PC was read.
std::string CheckAnswer(const std::string& task) {
    DescribedPc pc = DescribeTask(task);
    if (!pc.Ok) return RefusedAnswer(pc);
    std::string answer;
    PutNumber(&answer, kGraded);
    return answer;
}

bool TakeCheckAnswer(const std::string& answer, unsigned long* read, unsigned long* refused) {
    WireReader wire(answer);
    uint32_t kind;
    Refusal refusal;
    if (!wire.Number(&kind) || (kind == kRefused && !ReadRefusal(wire, &refusal))) return false;
    ++*read;
    if (kind != kRefused) return true;
    ++*refused;
    ReportRefusal(refusal);
    return true;
}

}  // namespace

int RunGrade(const FleetOptions& options) {
    OverrideSet overrides;
    FleetInput input;
    std::string error;
    if (!LoadOverrideSet(options.Before, &overrides, &error) || !input.Open(options.Inputs, &error))
        return Fail(error);
    std::fputs(overrides.Warnings.c_str(), stderr);
    bool commentary = options.Commentary;
    DoTask work = [&overrides, commentary](const std::string& task) {
        return GradeAnswer(task, overrides, commentary);
    };
    unsigned long refused = 0;
    auto take = [&refused](const std::string& answer) { return TakeGradeAnswer(answer, &refused); };
    if (!RunWorkers(options, input, work, take)) return 2;
    if (!FinishStandardOutput()) return Fail(std::string("cannot write the results: ") + std::strerror(errno));
    return StatusOfRefused(refused);
}

int RunCompare(const FleetOptions& options) {
    OverrideSet before, after;
    FleetInput input;
    std::string error;
    if (!LoadOverrideSet(options.Before, &before, &error) || !LoadOverrideSet(options.After, &after, &error) ||
        !input.Open(options.Inputs, &error))
        return Fail(error);
    std::fputs((before.Warnings + after.Warnings).c_str(), stderr);
    // Each worker details at most the list's length of moved PCs, so the first moved PCs of
    // the whole input are always among those detailed. The count is the worker's own copy.
    size_t listLimit = options.ListLimit, detailed = 0;
    DoTask work = [&before, &after, listLimit, &detailed](const std::string& task) {
        return CompareAnswer(task, before, after, listLimit, &detailed);
    };
    Comparison comparison;
    comparison.BeforeSet = RecordOverrideSet(options.Before, before);
    comparison.AfterSet = RecordOverrideSet(options.After, after);
    comparison.ListLimit = options.ListLimit;
    auto take = [&comparison](const std::string& answer) { return TakeCompareAnswer(answer, comparison); };
    if (!RunWorkers(options, input, work, take)) return 2;
    return WriteReports(comparison, options.Json, options.HtmlFile);
}

int RunCheck(const FleetOptions& options) {
    OverrideSet overrides;  // only checked, with --dir
    FleetInput input;
    std::string error;
    if ((!options.Before.empty() && !LoadOverrideSet(options.Before, &overrides, &error)) ||
        !input.Open(options.Inputs, &error))
        return Fail(error);
    std::fputs(overrides.Warnings.c_str(), stderr);
    unsigned long read = 0, refused = 0;
    auto take = [&read, &refused](const std::string& answer) { return TakeCheckAnswer(answer, &read, &refused); };
    if (!RunWorkers(options, input, CheckAnswer, take)) return 2;
    std::printf("%lu PCs read, %lu refused\n", read, refused);
    if (!FinishStandardOutput()) return Fail(std::string("cannot write the count: ") + std::strerror(errno));
    return refused > 0 ? 1 : 0;
}
