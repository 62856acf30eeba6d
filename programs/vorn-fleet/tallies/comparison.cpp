// Compared PCs counted into a comparison, and comparisons of shards added up.
#include "tallies/comparison.h"

#include <algorithm>
#include <climits>
#include <sstream>

namespace {

// Tallies PCs by the levels they got before and after a change, adds such tallies together, and
// compares two commentaries line by line. CountPc feeds one PC, or a number of PCs alike, into the
// distributions, the transitions and its board; AddComparison sums two finished comparisons with
// overflow checks. MovedBoardsByPcs orders the moved boards without copying them. DifferingLines
// and SplitAtTiers work on text alone and share no state with the counting.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the end of the text gives no extra empty line, while a blank line in the middle
    // is kept as "".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void Count(Distribution& distribution, const Levels& levels, unsigned long pcs) {
    distribution.Return[levels.Return] += pcs;
    distribution.Dx9[levels.Dx9] += pcs;
    distribution.Dx11[levels.Dx11] += pcs;
}

bool Add(unsigned long& sum, unsigned long part) {
    // Compares with the room that is left, since sum + part could wrap. Were ULONG_MAX 255, a sum
    // of 250 would take 5 but refuse 6 and stay 250.
    if (part > ULONG_MAX - sum) return false;
    sum += part;
    return true;
}

template <typename Key>
bool AddCounts(std::map<Key, unsigned long>& sum, const std::map<Key, unsigned long>& part) {
    bool fits = true;
    for (const auto& count : part) fits &= Add(sum[count.first], count.second);
    return fits;
}

bool AddDistribution(Distribution& sum, const Distribution& part) {
    return AddCounts(sum.Return, part.Return) && AddCounts(sum.Dx9, part.Dx9) && AddCounts(sum.Dx11, part.Dx11);
}

bool AddMovedBoards(std::map<BoardKey, MovedBoard>& sum, const std::map<BoardKey, MovedBoard>& part, std::string* why) {
    for (const auto& board : part) {
        auto found = sum.find(board.first);
        if (found == sum.end()) {
            // The limit is tested for a new board alone; boards already in `sum` go on growing
            // when it is full.
            if (sum.size() >= kMaxBoards)
                return (*why = "more boards with moved PCs in all than a report holds (" + std::to_string(kMaxBoards) + ")",
                        false);
            found = sum.emplace(board.first, MovedBoard()).first;
        }
        MovedBoard& into = found->second;
        if (into.Name.empty()) into.Name = board.second.Name;
        if (!Add(into.Pcs, board.second.Pcs) || !AddCounts(into.Dx9Transitions, board.second.Dx9Transitions) ||
            !AddCounts(into.Dx11Transitions, board.second.Dx11Transitions))
            return (*why = "more PCs in all than a report can count", false);
    }
    return true;
}

// The transition of one tier, when the level changed.
void CountMove(Transitions& transitions, unsigned before, unsigned after, unsigned long pcs) {
    if (before != after) transitions[{before, after}] += pcs;
}

}  // namespace

bool AddComparison(Comparison& whole, const Comparison& part, std::string* why) {
    bool fits = Add(whole.Shards, part.Shards) && Add(whole.Pcs, part.Pcs) && Add(whole.Refused, part.Refused) && Add(whole.Moved, part.Moved) &&
                Add(whole.Dx9Up, part.Dx9Up) && Add(whole.Dx9Down, part.Dx9Down) && Add(whole.Dx11Up, part.Dx11Up) &&
                Add(whole.Dx11Down, part.Dx11Down) && AddDistribution(whole.Before, part.Before) &&
                AddDistribution(whole.After, part.After) && AddCounts(whole.Dx9Transitions, part.Dx9Transitions) &&
                AddCounts(whole.Dx11Transitions, part.Dx11Transitions);
    if (!fits) *why = "more PCs in all than a report can count";
    else fits = AddMovedBoards(whole.MovedBoards, part.MovedBoards, why);
    // PCs are appended after those already listed, so parts must be added in population order.
    // With a limit of 20 and 18 listed, the next two are taken. Keep in comparison_merge.cpp sizes
    // the same PCs by the same limit, so the two conditions must change together.
    for (const MovedPc& pc : part.FirstMoved) {
        if (whole.FirstMoved.size() >= whole.ListLimit) break;
        whole.FirstMoved.push_back(pc);
    }
    for (const RefusedPc& pc : part.FirstRefused) {
        if (whole.FirstRefused.size() >= whole.ListLimit) break;
        whole.FirstRefused.push_back(pc);
    }
    return fits;
}

bool CountPc(Comparison& comparison, const Levels& before, const Levels& after, const BoardKey& board,
             unsigned long pcs) {
    // A changed return code is a move too, even when both tiers stay where they were; the board
    // then gains PCs but no transition.
    bool moved = !(before == after);
    auto movedBoard = comparison.MovedBoards.find(board);
    if (moved && movedBoard == comparison.MovedBoards.end()) {
        // Refused before the first count is touched, so that false leaves the comparison as it
        // was.
        if (comparison.MovedBoards.size() >= kMaxBoards) return false;
        movedBoard = comparison.MovedBoards.emplace(board, MovedBoard()).first;
    }
    comparison.Pcs += pcs;
    Count(comparison.Before, before, pcs);
    Count(comparison.After, after, pcs);
    if (before.Dx9 != after.Dx9) (after.Dx9 > before.Dx9 ? comparison.Dx9Up : comparison.Dx9Down) += pcs;
    if (before.Dx11 != after.Dx11) (after.Dx11 > before.Dx11 ? comparison.Dx11Up : comparison.Dx11Down) += pcs;
    CountMove(comparison.Dx9Transitions, before.Dx9, after.Dx9, pcs);
    CountMove(comparison.Dx11Transitions, before.Dx11, after.Dx11, pcs);
    // Past this point movedBoard is a real entry; for a PC that did not move it may be end().
    if (!moved) return true;
    comparison.Moved += pcs;
    MovedBoard& of = movedBoard->second;
    of.Pcs += pcs;
    CountMove(of.Dx9Transitions, before.Dx9, after.Dx9, pcs);
    CountMove(of.Dx11Transitions, before.Dx11, after.Dx11, pcs);
    return true;
}

// The pointers lead into `comparison`, which must outlive the result and keep its boards.
std::vector<std::pair<BoardKey, const MovedBoard*>> MovedBoardsByPcs(const Comparison& comparison) {
    std::vector<std::pair<BoardKey, const MovedBoard*>> boards;
    for (const auto& board : comparison.MovedBoards) boards.emplace_back(board.first, &board.second);
    // The map yields boards by ID, and a stable sort keeps that order among equal PCs: A 5, B 9, C
    // 5 become B, A, C.
    std::stable_sort(boards.begin(), boards.end(),
                     [](const std::pair<BoardKey, const MovedBoard*>& a, const std::pair<BoardKey, const MovedBoard*>& b) {
                         return a.second->Pcs > b.second->Pcs;
                     });
    return boards;
}

// A commentary runs to some forty lines, so the table of common subsequences stays small.
std::vector<std::string> DifferingLines(const std::string& before, const std::string& after) {
    std::vector<std::string> a = SplitLines(before), b = SplitLines(after);
    std::vector<std::vector<unsigned>> common(a.size() + 1, std::vector<unsigned>(b.size() + 1, 0));
    // common[i][j] is the length of the longest common subsequence of a from i on and b from j on,
    // so the table fills from the end.
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<std::string> differing;
    size_t i = 0, j = 0;
    // Walks forward along a longest common subsequence; on a tie the "-" line goes first. "x, y"
    // against "x, z" gives "-y", "+z".
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i, ++j;
        } else if (j >= b.size() || (i < a.size() && common[i + 1][j] >= common[i][j + 1])) {
            differing.push_back("-" + a[i++]);
        } else {
            differing.push_back("+" + b[j++]);
        }
    }
    return differing;
}

std::pair<std::string, std::string> SplitAtTiers(const std::string& commentary) {
    // The DX9C part ends with its system score line and the blank line after it.
    const std::string systemScore = "CPU,内存,系统评分:";
    size_t start = commentary.find(systemScore);
    if (start == std::string::npos) return {commentary, ""};
    // A byte search is enough in GBK, where a newline byte is never the second half of a
    // character.
    size_t end = commentary.find('\n', start);
    if (end == std::string::npos) return {commentary, ""};
    ++end;
    if (end < commentary.size() && commentary[end] == '\n') ++end;
    return {commentary.substr(0, end), commentary.substr(end)};
}
