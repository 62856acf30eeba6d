// The verdict's sentences, derived from what a comparison holds, so that a merged report says
// the same as one compare over the whole.
#include "reports/comparison_verdict.h"

#include <algorithm>

#include "reports/report_format.h"

namespace {

// The inputs a verdict names before it says how many more there are.
const size_t kNamedInputs = 5;
// The boards most moved down that it names.
const size_t kNamedBoards = 3;

std::string Counted(unsigned long count) { return PcCount(Number(count), count); }

// With a count of 25 and a total of 200, the count is followed by " (12.5%)".
std::string WithShare(unsigned long count, unsigned long total) {
    return Counted(count) + Format(" (%.1f%%)", Share(count, total));
}

// Seven inputs give five names and "and 2 more"; exactly five are all named, with nothing after
// them.
std::string InputsSentence(const Comparison& c) {
    std::string names;
    for (size_t i = 0; i < c.Inputs.size() && i < kNamedInputs; ++i) names += (i == 0 ? "" : ", ") + c.Inputs[i];
    if (c.Inputs.size() > kNamedInputs) names += " and " + Number(c.Inputs.size() - kNamedInputs) + " more";
    // Shards and reports are counted separately, each with its own singular, so the sentence can
    // speak of 8 shards in 2 reports.
    if (c.Merged)
        return "Merged from " + Number(c.Shards) + (c.Shards == 1 ? " shard" : " shards") + ", in " +
               Number(c.Inputs.size()) + (c.Inputs.size() == 1 ? " report: " : " reports: ") + names + ".";
    // An empty input list is taken to mean standard input; only this unmerged form makes that
    // substitution.
    return "Input: " + (names.empty() ? std::string("standard input") : names) + ".";
}

std::string TierSentence(const char* tier, unsigned long up, unsigned long down, unsigned long pcs) {
    return std::string(tier) + ": " + WithShare(up, pcs) + " up, " + WithShare(down, pcs) + " down.";
}

// Ranks boards by their downward moves in both tiers added together: 4 in DX9C and 3 in DX11 make
// 7, which goes ahead of 6 in one tier alone. The sum only orders the boards; the sentence gives
// each tier's count.
std::string DownBoardsSentence(const Comparison& c) {
    struct Board {
        std::string Label;
        unsigned long Dx9, Dx11;
    };
    std::vector<Board> boards;
    for (const auto& board : MovedBoardsByPcs(c)) {
        Board down{BoardLabel(board.first), UpAndDown(board.second->Dx9Transitions).Down,
                   UpAndDown(board.second->Dx11Transitions).Down};
        if (!board.second->Name.empty()) down.Label += " " + ShortName(board.second->Name, 50);
        // A board whose moves are all upward is dropped here, so "No board moves down." can appear
        // even when boards have moved.
        if (down.Dx9 + down.Dx11 > 0) boards.push_back(down);
    }
    if (boards.empty()) return "No board moves down.";
    // The stable sort keeps boards with equal sums in the order MovedBoardsByPcs gave them, so
    // ties always come out the same way.
    std::stable_sort(boards.begin(), boards.end(),
                     [](const Board& a, const Board& b) { return a.Dx9 + a.Dx11 > b.Dx9 + b.Dx11; });
    std::string text = "Moved down most: ";
    for (size_t i = 0; i < boards.size() && i < kNamedBoards; ++i)
        text += (i == 0 ? "" : "; ") + boards[i].Label + " (DX9C " + Counted(boards[i].Dx9) + ", DX11 " +
                Counted(boards[i].Dx11) + " down)";
    return text + ".";
}

// An empty set is stated outright instead of leaving the sentence without a list. Otherwise each
// file is given with its digest, which identifies the contents that were graded and not just the
// name.
std::string SetSentence(const char* side, const OverrideRecord& set) {
    std::string text = std::string(side) + ": " + set.Folder + ": ";
    if (set.Files.empty()) return text + "no override files (every default).";
    bool first = true;
    for (const auto& file : set.Files) {
        text += (first ? "" : ", ") + file.first + " (SHA-256 " + file.second + ")";
        first = false;
    }
    return text + ".";
}

// The quotes keep an empty value, shown as "", apart from a key that the file doesn't hold, shown
// as (none).
std::string EntryValue(bool has, const std::string& value) { return has ? "\"" + value + "\"" : "(none)"; }

}  // namespace

// Builds the lines in reading order and leaves their layout to the caller; the terminal table, for
// one, indents those marked as detail.
std::vector<VerdictLine> Verdict(const Comparison& c) {
    std::vector<VerdictLine> lines;
    lines.push_back({InputsSentence(c)});
    lines.push_back({"Graded: " + Counted(c.Pcs) + "."});
    // The warning appears only when PCs were refused. They are outside every figure, so the shares
    // below are of the graded PCs alone.
    if (c.Refused > 0)
        lines.push_back({"Warning: " + Counted(c.Refused) + " refused: " +
                             (c.Refused == 1 ? "its description" : "their descriptions") +
                             " could not be read, and no figure counts " + (c.Refused == 1 ? "it." : "them."),
                         true});
    lines.push_back({c.Moved == 0 ? std::string("Moved: no PC.") : "Moved: " + WithShare(c.Moved, c.Pcs) + "."});
    lines.push_back({TierSentence("DX9C", c.Dx9Up, c.Dx9Down, c.Pcs)});
    lines.push_back({TierSentence("DX11", c.Dx11Up, c.Dx11Down, c.Pcs)});
    lines.push_back({DownBoardsSentence(c)});
    lines.push_back({SetSentence("Before", c.BeforeSet)});
    lines.push_back({SetSentence("After", c.AfterSet)});
    // Compares file names and digests first, and only then the entries. The order matters: a
    // difference count of 0 alone can't tell identical files from files that differ in bytes but
    // hold the same entries.
    if (c.BeforeSet.Files == c.AfterSet.Files) {
        lines.push_back({"The two sets are identical."});
    } else if (c.Differing == 0) {
        lines.push_back({"The two sets' files differ, but Windows reads every entry of them alike."});
    } else {
        // The note is added only when the held list is shorter than the count: 40 differences with
        // 10 held read "Entries that differ: 40 (the first 10)."
        std::string shown = c.DifferingEntries.size() < c.Differing
                                ? " (the first " + Number(c.DifferingEntries.size()) + ")"
                                : "";
        lines.push_back({"Entries that differ: " + Number(c.Differing) + shown + "."});
        for (const DifferingEntry& entry : c.DifferingEntries)
            lines.push_back({entry.File + " [" + entry.Section + "] " + entry.Key + ": " +
                                 EntryValue(entry.HasBefore, entry.Before) + " -> " +
                                 EntryValue(entry.HasAfter, entry.After),
                             false, true});
    }
    return lines;
}
