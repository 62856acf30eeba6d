// vorn-fleet grade: each PC's grade, one JSON line a PC in input order, on standard output.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "commands/finish.h"
#include "commands/pc_run.h"
#include "reports/grade_line.h"
#include "standard_options.h"

namespace {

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
    if (!ReadAnswerKind(wire, &kind, &refusal)) return false;
    if (kind == kRefused) {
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

}  // namespace

int RunGrade(const FleetOptions& options) {
    OverrideSet overrides;
    FleetInput input;
    if (!OpenRun(options, {{options.OverrideFolder, &overrides}}, &input)) return 2;
    bool commentary = options.Commentary;
    DoTask work = [&overrides, commentary](std::string_view task, std::string* answers) {
        GradeAnswers(task, overrides, commentary, answers);
    };
    // A line a PC: written in large pieces, unless someone reads them as they come.
    static char outputBuffer[256 * 1024];
    bool toTerminal = isatty(STDOUT_FILENO) == 1;
    if (!toTerminal) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    unsigned long refused = 0;
    auto take = [&refused, toTerminal](std::string_view answer, ProgressLine& progress) {
        return TakeGradeAnswer(answer, &refused, progress, toTerminal);
    };
    if (!RunWorkers(options, input, work, take)) return 2;
    if (!CloseStandardOutput()) return Fail(std::string("cannot write the results: ") + std::strerror(errno));
    return StatusOfRefused(refused);
}
