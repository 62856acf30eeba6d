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

// An answer starts with 'G' for a graded PC or 'R' for a refused one.
const char kGraded = 'G';
const char kRefused = 'R';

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

// 'G' or 'M', then the six figures; 'M' (moved, with details) then the id's length, a line
// break, the id and the differing lines. 'R', the id's length, a line break, the id and the
// message.
std::string EncodeLevels(char kind, const Levels& before, const Levels& after) {
    char text[128];
    std::snprintf(text, sizeof text, "%c %d %u %u %d %u %u", kind, before.Return, before.Dx9, before.Dx11, after.Return,
                  after.Dx9, after.Dx11);
    return text;
}

Levels LevelsOf(const GradingResult& result) {
    Levels levels;
    levels.Return = result.Return;
    levels.Dx9 = result.Dx9Level;
    levels.Dx11 = result.Dx11Level;
    return levels;
}

std::string WithId(std::string head, const std::string& id, const std::string& rest) {
    return head + " " + std::to_string(id.size()) + "\n" + id + rest;
}

bool SplitWithId(const std::string& answer, size_t headEnd, std::string* id, std::string* rest) {
    size_t lineEnd = answer.find('\n', headEnd);
    if (lineEnd == std::string::npos) return false;
    size_t idSize = std::strtoul(answer.c_str() + headEnd, nullptr, 10);
    if (lineEnd + 1 + idSize > answer.size()) return false;
    *id = answer.substr(lineEnd + 1, idSize);
    *rest = answer.substr(lineEnd + 1 + idSize);
    return true;
}

}  // namespace

int RunGrade(const FleetOptions& options) {
    OverrideSet overrides;
    std::string error;
    if (!LoadOverrideSet(options.Before, &overrides, &error)) return Fail(error);
    FleetInput input;
    if (!input.Open(options.Inputs, &error)) return Fail(error);

    bool commentary = options.Commentary;
    DoTask work = [&overrides, commentary](const std::string& task) {
        DescribedPc pc = DescribeTask(task);
        if (!pc.Ok) return std::string(1, kRefused) + RefusedLine(pc.Id, pc.Error) + "\n" + pc.Error;
        return std::string(1, kGraded) + GradeLine(pc.Id, GradePc(pc.Machine, overrides, commentary), commentary);
    };
    unsigned long refused = 0;
    TakeAnswer take = [&refused](const std::string& answer) {
        size_t lineEnd = answer.find('\n');
        std::string line = answer.substr(1, lineEnd == std::string::npos ? std::string::npos : lineEnd - 1);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        if (answer[0] == kRefused) {
            ++refused;
            std::fprintf(stderr, "%s\n", answer.substr(lineEnd + 1).c_str());
        }
    };
    if (!RunInOrder(JobsFor(options), TasksFrom(input), work, take, &error)) return Fail(error);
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
    DoTask work = [&before, &after, &detailed, listLimit](const std::string& task) {
        DescribedPc pc = DescribeTask(task);
        if (!pc.Ok) return WithId(std::string(1, kRefused), pc.Id, pc.Error);
        Levels levelsBefore = LevelsOf(GradePc(pc.Machine, before, false).Result);
        Levels levelsAfter = LevelsOf(GradePc(pc.Machine, after, false).Result);
        if (levelsBefore == levelsAfter || detailed >= listLimit)
            return EncodeLevels(kGraded, levelsBefore, levelsAfter);
        ++detailed;
        std::string lines;
        for (const std::string& line : DifferingLines(GbkToUtf8(GradePc(pc.Machine, before, true).Commentary),
                                                      GbkToUtf8(GradePc(pc.Machine, after, true).Commentary)))
            lines += line + "\n";
        return WithId(EncodeLevels('M', levelsBefore, levelsAfter), pc.Id, lines);
    };

    Comparison comparison;
    comparison.ListLimit = options.ListLimit;
    bool damaged = false;
    TakeAnswer take = [&comparison, &damaged](const std::string& answer) {
        std::string id, rest;
        if (answer[0] == kRefused) {
            if (!SplitWithId(answer, 2, &id, &rest)) damaged = true;
            ++comparison.Refused;
            std::fprintf(stderr, "%s\n", rest.c_str());
            return;
        }
        Levels b, a;
        char kind = 0;
        if (std::sscanf(answer.c_str(), "%c %d %u %u %d %u %u", &kind, &b.Return, &b.Dx9, &b.Dx11, &a.Return, &a.Dx9,
                        &a.Dx11) != 7) {
            damaged = true;
            return;
        }
        CountPc(comparison, b, a);
        if (kind != 'M' || comparison.FirstMoved.size() >= comparison.ListLimit) return;
        size_t headEnd = answer.find(' ', 2);
        for (int field = 0; field < 5 && headEnd != std::string::npos; ++field) headEnd = answer.find(' ', headEnd + 1);
        if (headEnd == std::string::npos || !SplitWithId(answer, headEnd + 1, &id, &rest)) {
            damaged = true;
            return;
        }
        MovedPc moved;
        moved.Id = IsValidUtf8(id) ? id : GbkToUtf8(id);
        moved.Before = b;
        moved.After = a;
        for (size_t start = 0, end; (end = rest.find('\n', start)) != std::string::npos; start = end + 1)
            moved.DifferingLines.push_back(rest.substr(start, end - start));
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
    DoTask work = [](const std::string& task) {
        DescribedPc pc = DescribeTask(task);
        return pc.Ok ? std::string(1, kGraded) : std::string(1, kRefused) + pc.Error;
    };
    unsigned long read = 0, refused = 0;
    TakeAnswer take = [&read, &refused](const std::string& answer) {
        ++read;
        if (answer[0] != kRefused) return;
        ++refused;
        std::fprintf(stderr, "%s\n", answer.c_str() + 1);
    };
    if (!RunInOrder(JobsFor(options), TasksFrom(input), work, take, &error)) return Fail(error);
    std::printf("%lu PCs read, %lu refused\n", read, refused);
    return refused > 0 ? 1 : 0;
}
