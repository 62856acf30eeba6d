// vorn-fleet boards: each PC graded with one set of override files, added up by board, the
// boards named, and the reports written.
#include <map>
#include <set>

#include "commands/commands.h"
#include "commands/finish.h"
#include "commands/pc_run.h"
#include "grading/result_wire.h"
#include "tallies/board_tally.h"
#include "text_encoding.h"

namespace {

// kGraded, each PC's result and, for an NVIDIA board, the name its driver gives it.
void BoardAnswers(std::string_view task, const OverrideSet& overrides, std::string* answers) {
    std::vector<DescribedPc> pcs = DescribeAll(task);
    // Refused PCs have no entry here: MachinesOf passes on the PCs that were read, and the n that
    // PutAnswers hands to the lambda counts those same PCs.
    std::vector<PcGrade> grades = GradePcs(MachinesOf(pcs), overrides, false);
    PutAnswers(pcs, answers, [&](const DescribedPc& pc, size_t n) {
        std::string answer;
        PutNumber(&answer, kGraded);
        PutGradingResult(&answer, grades[n].Result);
        // The name is put for other vendors too, as an empty string, because TakeBoardAnswer reads
        // one unconditionally and then requires the end of the answer.
        PutBytes(&answer, BoardOf(grades[n].Result).Vendor == VendorNvidia ? NvidiaNameOf(pc.Machine) : "");
        return answer;
    });
}

// False means a damaged answer, which fails the whole run in RunWorkers; a refused PC or one board
// too many still returns true.
bool TakeBoardAnswer(std::string_view answer, BoardsTally& tally, ProgressLine& progress, bool* tooManyBoards) {
    WireReader wire(answer);
    uint32_t kind;
    Refusal refusal;
    if (!ReadAnswerKind(wire, &kind, &refusal)) return false;
    if (kind == kRefused) {
        ReportRefusal(refusal, progress);
        ++tally.Refused;
        return true;
    }
    GradingResult result;
    std::string name;
    if (kind != kGraded || !ReadGradingResult(wire, &result) || !wire.Bytes(&name) || !wire.AtEnd()) return false;
    if (!CountBoardPc(tally, result, name)) *tooManyBoards = true;
    return true;
}

}  // namespace

// A name found for the board's IDs wins over the names its PCs' drivers gave; those count only for
// a board that is not in `names`.
void NameBoards(const std::map<BoardKey, std::string>& names, BoardsTally& tally) {
    for (auto& board : tally.Boards) {
        auto found = names.find(board.first);
        board.second.Name = found != names.end() ? found->second : MostSeenName(board.second);
        // Names are outside text: shown, never passed on raw, in the UTF-8 of the reports.
        if (!IsValidUtf8(board.second.Name)) board.second.Name = GbkToUtf8(board.second.Name);
    }
}

int RunBoards(const FleetOptions& options) {
    OverrideSet overrides;
    FleetInput input;
    if (!OpenRun(options, {{options.OverrideFolder, &overrides}}, &input)) return 2;
    DoTask work = [&overrides](std::string_view task, std::string* answers) { BoardAnswers(task, overrides, answers); };
    BoardsTally tally;
    tally.Folder = options.OverrideFolder;
    bool tooManyBoards = false;
    auto take = [&tally, &tooManyBoards](std::string_view answer, ProgressLine& progress) {
        return TakeBoardAnswer(answer, tally, progress, &tooManyBoards);
    };
    // The flag is shared: `take` sets it, and RunWorkers watches it to stop handing out tasks.
    // Being stopped this way is no failure to RunWorkers, so the flag has to be tested again
    // afterwards, before a partial tally is reported.
    if (!RunWorkers(options, input, work, take, &tooManyBoards)) return 2;
    if (tooManyBoards) return Fail(TooManyBoards());
    // The names are looked up once, after the last answer, for just the boards that were counted.
    std::set<BoardKey> boards;
    for (const auto& board : tally.Boards) boards.insert(board.first);
    NameBoards(NamesOf(options, boards), tally);
    BoardsView view;
    view.Top = options.Top;
    view.English = options.English;
    return WriteBoardReports(tally, view, {options.Json, options.HtmlFile, options.CsvFile});
}
