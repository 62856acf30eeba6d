// vorn-fleet check: every description read, and the override files with --dir, grading
// nothing; the count of PCs read and refused on standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "commands/finish.h"
#include "commands/pc_run.h"
#include "standard_options.h"

namespace {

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
    if (!ReadAnswerKind(wire, &kind, &refusal)) return false;
    if (kind == kRefused) ReportRefusal(refusal, progress);
    ++*read;
    if (kind == kRefused) ++*refused;
    return true;
}

}  // namespace

int RunCheck(const FleetOptions& options) {
    OverrideSet overrides;  // only checked, with --dir
    FleetInput input;
    if (!OpenRun(options, {{options.OverrideFolder, &overrides}}, &input)) return 2;
    unsigned long read = 0, refused = 0;
    auto take = [&read, &refused](std::string_view answer, ProgressLine& progress) {
        return TakeCheckAnswer(answer, &read, &refused, progress);
    };
    if (!RunWorkers(options, input, CheckAnswers, take)) return 2;
    std::printf("%lu %s read, %lu refused\n", read, read == 1 ? "PC" : "PCs", refused);
    if (!CloseStandardOutput()) return Fail(std::string("cannot write the count: ") + std::strerror(errno));
    // A check fails on what the players' PCs would read otherwise than the files look, too.
    return refused > 0 || !overrides.Warnings.empty() ? 1 : 0;
}
