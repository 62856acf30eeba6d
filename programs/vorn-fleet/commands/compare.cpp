// vorn-fleet compare: each PC graded with the override files before and after a change,
// added up into a comparison, and its reports written.
#include <map>
#include <set>
#include <utility>

#include "commands/commands.h"
#include "commands/finish.h"
#include "commands/pc_run.h"
#include "explain.h"
#include "tallies/comparison.h"
#include "tallies/override_record.h"
#include "text_encoding.h"

Levels LevelsOf(const GradingResult& result) {
    Levels levels;
    levels.Return = result.Return;
    levels.Dx9 = result.Dx9Level;
    levels.Dx11 = result.Dx11Level;
    return levels;
}

namespace {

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

}  // namespace

void PutDifferingLines(std::string* answer, const machine::Machine& machine, const OverrideSet& before,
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

namespace {

// kGraded, the levels under both sets and the board; kMoved, the levels, the board, the id and
// the differing lines for a PC that moved, while `detailed` (the worker's count of them) is
// below the list's length.
void CompareAnswers(std::string_view task, SetPair& sets, size_t listLimit, bool english, size_t* detailed,
                    std::string* answers) {
    const OverrideSet &before = *sets.Before, &after = *sets.After;
    std::vector<DescribedPc> pcs = DescribeAll(task);
    std::vector<ComparedGrade> graded = GradeCompared(MachinesOf(pcs), sets);
    PutAnswers(pcs, answers, [&](const DescribedPc& pc, size_t n) {
        Levels levelsBefore = LevelsOf(graded[n].Before), levelsAfter = LevelsOf(graded[n].After);
        bool detail = !(levelsBefore == levelsAfter) && *detailed < listLimit;
        std::string answer;
        PutNumber(&answer, detail ? kMoved : kGraded);
        PutLevels(&answer, levelsBefore, levelsAfter);
        BoardKey board = BoardOf(graded[n].Before);
        PutNumber(&answer, board.Vendor);
        PutNumber(&answer, board.Device);
        if (!detail) return answer;
        ++*detailed;
        PutBytes(&answer, pc.Id);
        PutDifferingLines(&answer, pc.Machine, before, after, english);
        return answer;
    });
}

}  // namespace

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

namespace {

// Counts the PC into the comparison, and lists it while the list has room. A PC that moved on a
// board past kMaxBoards sets `tooManyBoards` instead.
bool TakeCompareAnswer(std::string_view answer, Comparison& comparison, ProgressLine& progress, bool* tooManyBoards) {
    WireReader wire(answer);
    uint32_t kind;
    Refusal refusal;
    if (!ReadAnswerKind(wire, &kind, &refusal)) return false;
    if (kind == kRefused) {
        ReportRefusal(refusal, progress);
        ++comparison.Refused;
        ListRefusal(refusal, comparison.ListLimit, &comparison.FirstRefused);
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

}  // namespace

int RunCompare(const FleetOptions& options) {
    OverrideSet before, after;
    FleetInput input;
    if (!OpenRun(options, {{options.Before, &before}, {options.After, &after}}, &input)) return 2;
    // Each worker details at most the list's length of moved PCs, so the first moved PCs of
    // the whole input are always among those detailed. The count is the worker's own copy.
    size_t listLimit = options.ListLimit, detailed = 0;
    bool english = options.English;
    SetPair sets = PairSets(before, after);
    DoTask work = [&sets, listLimit, english, &detailed](std::string_view task, std::string* answers) {
        CompareAnswers(task, sets, listLimit, english, &detailed, answers);
    };
    Comparison comparison;
    comparison.BeforeSet = RecordOverrideSet(options.Before, before);
    comparison.AfterSet = RecordOverrideSet(options.After, after);
    RecordDifferingEntries(before, after, &comparison);
    comparison.Inputs = options.Inputs;
    comparison.ListLimit = options.ListLimit;
    bool tooManyBoards = false;
    auto take = [&comparison, &tooManyBoards](std::string_view answer, ProgressLine& progress) {
        return TakeCompareAnswer(answer, comparison, progress, &tooManyBoards);
    };
    if (!RunWorkers(options, input, work, take, &tooManyBoards)) return 2;
    if (tooManyBoards) return Fail(TooManyBoards());
    std::set<BoardKey> moved;
    for (const auto& board : comparison.MovedBoards) moved.insert(board.first);
    std::map<BoardKey, std::string> names = NamesOf(options, moved);
    for (auto& board : comparison.MovedBoards) board.second.Name = names[board.first];
    return WriteReports(comparison, {options.Json, options.HtmlFile, options.CsvFile});
}
