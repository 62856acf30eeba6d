#include "fleet_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "comparison.h"
#include "grade_line.h"
#include "ordered_workers.h"
#include "pc_grading.h"
#include "reports.h"
#include "text_encoding.h"
#include "worker_wire.h"

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "vorn-fleet: %s\n", what.c_str());
    return 2;
}

int JobsFor(const FleetOptions& options) { return options.Jobs > 0 ? options.Jobs : AvailableProcessors(); }

NextTask TasksFrom(FleetInput& input) {
    return [&input](std::string* task) {
        PcSource source;
        if (!input.Next(&source)) return false;
        *task = EncodePcSource(source);
        return true;
    };
}

// An answer is a record that starts with what became of the PC.
enum AnswerKind : uint32_t { kGraded, kMoved, kRefused };

DescribedPc DescribeTask(const std::string& task) {
    PcSource source;
    if (!DecodePcSource(task, &source)) {
        DescribedPc broken;
        broken.Error = "vorn-fleet: a task was damaged on its way to the worker";
        return broken;
    }
    return DescribePc(source);
}

// ---- compare ---------------------------------------------------------------------------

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

Levels LevelsOf(const GradingResult& result) {
    Levels levels;
    levels.Return = result.Return;
    levels.Dx9 = result.Dx9Level;
    levels.Dx11 = result.Dx11Level;
    return levels;
}

}  // namespace

int RunGrade(const FleetOptions& options) {
    OverrideSet overrides;
    std::string error;
    if (!LoadOverrideSet(options.Before, &overrides, &error)) return Fail(error);
    FleetInput input;
    if (!input.Open(options.Inputs, &error)) return Fail(error);

    // kGraded and the PC's line, or kRefused, the line and the message.
    bool commentary = options.Commentary;
    DoTask work = [&overrides, commentary](const std::string& task) {
        DescribedPc pc = DescribeTask(task);
        std::string answer;
        PutNumber(&answer, pc.Ok ? kGraded : kRefused);
        if (!pc.Ok) {
            PutBytes(&answer, RefusedLine(pc.Id, pc.Error));
            PutBytes(&answer, pc.Error);
            return answer;
        }
        PutBytes(&answer, GradeLine(pc.Id, GradePc(pc.Machine, overrides, commentary), commentary));
        return answer;
    };
    unsigned long refused = 0;
    bool damaged = false;
    TakeAnswer take = [&refused, &damaged](const std::string& answer) {
        WireReader wire(answer);
        uint32_t kind;
        std::string_view line;
        std::string message;
        if (!wire.Number(&kind) || !wire.Bytes(&line) || (kind == kRefused && !wire.Bytes(&message))) {
            damaged = true;
            return;
        }
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        if (kind == kRefused) {
            ++refused;
            std::fprintf(stderr, "%s\n", message.c_str());
        }
    };
    if (!RunInOrder(JobsFor(options), TasksFrom(input), work, take, &error)) return Fail(error);
    if (damaged) return Fail("a worker's answer was damaged");
    if (std::fflush(stdout) != 0) return Fail(std::string("cannot write the results: ") + std::strerror(errno));
    if (refused > 0) std::fprintf(stderr, "vorn-fleet: %lu PCs refused\n", refused);
    return refused > 0 ? 1 : 0;
}

int RunCompare(const FleetOptions& options) {
    OverrideSet before, after;
    std::string error;
    if (!LoadOverrideSet(options.Before, &before, &error) || !LoadOverrideSet(options.After, &after, &error))
        return Fail(error);
    FleetInput input;
    if (!input.Open(options.Inputs, &error)) return Fail(error);

    // Each worker details at most the list's length of moved PCs, so the first moved PCs of
    // the whole input are always among those detailed. The count is the worker's own copy.
    size_t detailed = 0;
    size_t listLimit = options.ListLimit;
    // kRefused and the message; kGraded and the levels; kMoved, the levels, the id and the
    // lines of the commentary that differ.
    DoTask work = [&before, &after, &detailed, listLimit](const std::string& task) {
        DescribedPc pc = DescribeTask(task);
        std::string answer;
        if (!pc.Ok) {
            PutNumber(&answer, kRefused);
            PutBytes(&answer, pc.Error);
            return answer;
        }
        Levels levelsBefore = LevelsOf(GradePc(pc.Machine, before, false).Result);
        Levels levelsAfter = LevelsOf(GradePc(pc.Machine, after, false).Result);
        bool detail = !(levelsBefore == levelsAfter) && detailed < listLimit;
        PutNumber(&answer, detail ? kMoved : kGraded);
        PutLevels(&answer, levelsBefore, levelsAfter);
        if (!detail) return answer;
        ++detailed;
        PutBytes(&answer, pc.Id);
        for (const std::string& line : DifferingLines(GbkToUtf8(GradePc(pc.Machine, before, true).Commentary),
                                                      GbkToUtf8(GradePc(pc.Machine, after, true).Commentary)))
            PutBytes(&answer, line);
        return answer;
    };

    Comparison comparison;
    comparison.ListLimit = options.ListLimit;
    bool damaged = false;
    TakeAnswer take = [&comparison, &damaged](const std::string& answer) {
        WireReader wire(answer);
        uint32_t kind;
        if (!wire.Number(&kind)) {
            damaged = true;
            return;
        }
        if (kind == kRefused) {
            std::string message;
            if (!wire.Bytes(&message)) damaged = true;
            ++comparison.Refused;
            std::fprintf(stderr, "%s\n", message.c_str());
            return;
        }
        Levels b, a;
        if (!ReadLevels(wire, &b, &a)) {
            damaged = true;
            return;
        }
        CountPc(comparison, b, a);
        if (kind != kMoved || comparison.FirstMoved.size() >= comparison.ListLimit) return;
        MovedPc moved;
        std::string id;
        if (!wire.Bytes(&id)) {
            damaged = true;
            return;
        }
        moved.Id = IsValidUtf8(id) ? id : GbkToUtf8(id);
        moved.Before = b;
        moved.After = a;
        for (std::string line; !wire.AtEnd();) {
            if (!wire.Bytes(&line)) {
                damaged = true;
                return;
            }
            moved.DifferingLines.push_back(line);
        }
        comparison.FirstMoved.push_back(moved);
    };
    if (!RunInOrder(JobsFor(options), TasksFrom(input), work, take, &error)) return Fail(error);
    if (damaged) return Fail("a worker's answer was damaged");

    std::string report = options.Json ? ComparisonJson(comparison, options.Before, options.After)
                                      : ComparisonText(comparison, options.Before, options.After);
    std::fwrite(report.data(), 1, report.size(), stdout);
    if (!options.HtmlFile.empty()) {
        std::ofstream html(options.HtmlFile, std::ios::binary);
        html << ComparisonHtml(comparison, options.Before, options.After);
        if (!html.flush()) return Fail(options.HtmlFile + ": cannot be written");
    }
    if (std::fflush(stdout) != 0) return Fail(std::string("cannot write the report: ") + std::strerror(errno));
    if (comparison.Refused > 0) std::fprintf(stderr, "vorn-fleet: %lu PCs refused\n", comparison.Refused);
    return comparison.Refused > 0 ? 1 : 0;
}

int RunCheck(const FleetOptions& options) {
    FleetInput input;
    std::string error;
    if (!input.Open(options.Inputs, &error)) return Fail(error);
    // kGraded, or kRefused and the message.
    DoTask work = [](const std::string& task) {
        DescribedPc pc = DescribeTask(task);
        std::string answer;
        PutNumber(&answer, pc.Ok ? kGraded : kRefused);
        if (!pc.Ok) PutBytes(&answer, pc.Error);
        return answer;
    };
    unsigned long read = 0, refused = 0;
    bool damaged = false;
    TakeAnswer take = [&read, &refused, &damaged](const std::string& answer) {
        WireReader wire(answer);
        uint32_t kind;
        std::string message;
        if (!wire.Number(&kind) || (kind == kRefused && !wire.Bytes(&message))) {
            damaged = true;
            return;
        }
        ++read;
        if (kind != kRefused) return;
        ++refused;
        std::fprintf(stderr, "%s\n", message.c_str());
    };
    if (!RunInOrder(JobsFor(options), TasksFrom(input), work, take, &error)) return Fail(error);
    if (damaged) return Fail("a worker's answer was damaged");
    std::printf("%lu PCs read, %lu refused\n", read, refused);
    return refused > 0 ? 1 : 0;
}
