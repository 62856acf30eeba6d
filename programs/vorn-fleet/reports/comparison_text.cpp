// A comparison as a table for a terminal.
#include <algorithm>
#include <cstdio>
#include <set>

#include "reports/comparison_reports.h"
#include "reports/comparison_verdict.h"
#include "reports/report_format.h"
#include "text_encoding.h"

namespace {

// Both shares are of the same total, so they compare directly. With 30 before, 45 after and a
// total of 200, the row shows 15.0%, 22.5% and a change of +15.
template <typename Key>
std::string DistributionRow(const std::string& label, const std::map<Key, unsigned long>& before,
                            const std::map<Key, unsigned long>& after, Key key, unsigned long total) {
    unsigned long b = CountOf(before, key), a = CountOf(after, key);
    // The counts are unsigned, so each is cast before the subtraction: going from 3 to 1 prints -2
    // rather than a huge wrapped number.
    return Format("  %-8s %10lu %6.1f%%  %10lu %6.1f%%  %+10ld\n", label.c_str(), b, Share(b, total), a,
                  Share(a, total), (long)a - (long)b);
}

// Shows only the levels that some PC left or reached, which keeps the matrix small. Moves 4->6 and
// 5->7 give rows 4 and 5 and columns 6 and 7; the cells 4->7 and 5->6 show a dot.
std::string TransitionTable(const char* tier, const Transitions& moves, unsigned levels) {
    if (moves.empty()) return Format("%s transitions: none\n", tier);
    std::set<unsigned> from, to;
    for (const auto& move : moves) {
        from.insert(move.first.first);
        to.insert(move.first.second);
    }
    std::string text = Format("%s transitions (rows: level before, columns: level after, PCs)\n  %6s", tier, "");
    // The heading and each row below walk the same range with the same test on `to`, which keeps
    // the columns aligned. A change to one must be made to the other. A target level at or above
    // `levels` would get no column.
    for (unsigned level = 0; level < levels; ++level)
        if (to.count(level)) text += Format(" %8u", level);
    text += "\n";
    for (unsigned row : from) {
        text += Format("  %6u", row);
        for (unsigned column = 0; column < levels; ++column) {
            if (!to.count(column)) continue;
            auto found = moves.find({row, column});
            text += found == moves.end() ? Format(" %8s", ".") : Format(" %8lu", found->second);
        }
        text += "\n";
    }
    return text;
}

// "DX9C 5->7: 12, 4->6: 3", cut into lines of at most 80 columns, each after `indent`.
std::string TransitionItems(const char* tier, const Transitions& moves, const std::string& indent) {
    // `line` is the line being filled and `text` holds the finished ones; the last line is added
    // at the return.
    std::string text, line = indent + tier;
    bool first = true;
    for (const auto& move : moves) {
        // The first item starts with a space, as in " 5->7: 12", and later ones with a comma and a
        // space, as in ", 4->6: 3".
        std::string item = Format("%s %u->%u: %lu", first ? "" : ",", move.first.first, move.first.second, move.second);
        // On a wrap the comma stays at the end of the finished line, and substr(2) drops the
        // item's own ", " so that the new line starts with the levels. The first item is never
        // wrapped, since the line then holds only the indent and the tier.
        if (!first && line.size() + item.size() > 80) {
            text += line + ",\n";
            line = indent + "    " + item.substr(2);
        } else {
            line += item;
        }
        first = false;
    }
    return text + line + "\n";
}

// A row a board: its PCs, those moved and their share of the board, up and down in each tier;
// under it its name and transitions.
std::string MovedBoardsText(const Comparison& c) {
    if (c.MovedBoards.empty()) return "";
    std::vector<std::pair<BoardKey, const MovedBoard*>> boards = MovedBoardsByPcs(c);
    // A limit of 0 leaves the heading with its board count, but no column titles and no rows.
    size_t listed = std::min(boards.size(), c.ListLimit);
    std::string text = Format("\nMoved PCs by board (the first %zu of %zu boards; share: of the board's PCs):\n",
                              listed, boards.size());
    // Each field is a string, so that one format serves both the titles and the rows; the numbers
    // are converted to text first.
    const char* const kRow = "  %-10s %9s %9s %7s  %8s %8s  %8s %8s\n";
    if (listed > 0) text += Format(kRow, "board", "PCs", "moved", "share", "DX9C up", "down", "DX11 up", "down");
    for (size_t i = 0; i < listed; ++i) {
        const MovedBoard& board = *boards[i].second;
        // The share is of the PCs graded on this board, not of those moved: 5 moved of 40 graded
        // gives 12.5%.
        unsigned long graded = BoardPcsOf(c, boards[i].first);
        UpDownPcs dx9 = UpAndDown(board.Dx9Transitions), dx11 = UpAndDown(board.Dx11Transitions);
        text += Format(kRow, BoardLabel(boards[i].first).c_str(), std::to_string(graded).c_str(),
                       std::to_string(board.Pcs).c_str(), Format("%.1f%%", Share(board.Pcs, graded)).c_str(),
                       std::to_string(dx9.Up).c_str(), std::to_string(dx9.Down).c_str(),
                       std::to_string(dx11.Up).c_str(), std::to_string(dx11.Down).c_str());
        if (!board.Name.empty()) text += "      " + ShortName(board.Name, 72) + "\n";
        if (!board.Dx9Transitions.empty()) text += TransitionItems("DX9C", board.Dx9Transitions, "      ");
        if (!board.Dx11Transitions.empty()) text += TransitionItems("DX11", board.Dx11Transitions, "      ");
    }
    return text;
}

std::string LevelsText(const Levels& levels) {
    return Format("return %d, DX9C %u, DX11 %u", levels.Return, levels.Dx9, levels.Dx11);
}

}  // namespace

// Goes from the whole to the single PC: verdict, distributions, transitions, boards, then the
// listed PCs. A tier without transitions still gets a line saying so, while the board and PC
// sections vanish when they are empty.
std::string ComparisonText(const Comparison& c) {
    std::string text;
    // Folders, inputs and the files' entries are outside text shown on a terminal.
    for (const VerdictLine& line : Verdict(c)) text += (line.Detail ? "  " : "") + EscapeControlCharacters(line.Text) + "\n";
    text += "\n";
    // The widths repeat those of DistributionRow, where %7s spans the six characters of the share
    // and its percent sign. The two formats must change together.
    const char* const kHeader = "  %-8s %10s %7s  %10s %7s  %10s\n";
    text += Format(kHeader, "Return", "before", "", "after", "", "change");
    // Loops over the known codes rather than the map's keys, so a code that no PC has on either
    // side still gets its row of zeros.
    for (int code : kReturnCodes)
        text += DistributionRow(std::to_string(code), c.Before.Return, c.After.Return, code, c.Pcs);
    text += "\n" + Format(kHeader, "DX9C", "before", "", "after", "", "change");
    for (unsigned level = 0; level < kDx9Levels; ++level)
        text += DistributionRow(std::to_string(level), c.Before.Dx9, c.After.Dx9, level, c.Pcs);
    text += "\n" + Format(kHeader, "DX11", "before", "", "after", "", "change");
    for (unsigned level = 0; level < kDx11Levels; ++level)
        text += DistributionRow(std::to_string(level), c.Before.Dx11, c.After.Dx11, level, c.Pcs);
    text += "\n" + TransitionTable("DX9C", c.Dx9Transitions, kDx9Levels);
    text += "\n" + TransitionTable("DX11", c.Dx11Transitions, kDx11Levels);
    text += MovedBoardsText(c);
    if (!c.FirstMoved.empty()) {
        // The first figure is the length of the list held, the second the count of all moved PCs,
        // so a cut list shows as such.
        text += Format("\nMoved PCs (the first %zu of %lu):\n", c.FirstMoved.size(), c.Moved);
        for (const MovedPc& pc : c.FirstMoved) {
            // Ids and lines are outside text shown on a terminal: its controls are escaped.
            text += "  " + EscapeControlCharacters(pc.Id) + ": " + LevelsText(pc.Before) + " -> " +
                    LevelsText(pc.After) + "\n";
            for (const std::string& line : pc.DifferingLines) text += "      " + EscapeControlCharacters(line) + "\n";
        }
    }
    return text;
}
