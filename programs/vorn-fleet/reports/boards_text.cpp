// The boards as a table for a terminal: every line within 80 columns at any population, the
// lists of a board wrapped within their columns and each count beside its share.
#include <algorithm>

#include "reports/boards_reports.h"
#include "reports/report_format.h"
#include "text_encoding.h"

namespace {

// Lays the tally out as plain text in fixed columns: the totals, the routes of both tiers, a
// legend of commentary lines, then two lists of boards cut to the view's Top. TierRows and
// EntryRow first collect short items, Wrap breaks these into lines that fit a column, and Padded
// sets the columns side by side. The width constants are shared by the rows and by the heading in
// BoardsText, so a change to one moves both.
const char kTierIndent[] = "    ";  // under the board's label
// With the indent of 4 the columns make 4 + 6 + 30 + 40 = 80, and since Wrap keeps its lines under
// the width, a full row ends at 79.
const size_t kTierWidth = 6, kLevelsWidth = 30, kRoutesWidth = 40;
// BoardLine uses 2 + 9 + 1 + 10 + 1 + 7 + 2 = 32 columns before the name when the label has the 9
// characters its heading allows, so 46 more reach 78.
const size_t kNameBytes = 46;  // the rest of the board's line

// A share of a board's PCs beside a count of a list, short: "(40%)", "(<1%)", "(>99%)".
std::string ItemShare(unsigned long count, unsigned long total) {
    double share = Share(count, total);
    if (share < 1) return "(<1%)";
    // Without this, 299 of 300 would round to "(100%)" though one PC is missing; the whole count
    // itself passes on and does show as 100%.
    if (share > 99 && count < total) return "(>99%)";
    return Format("(%.0f%%)", share);
}

// Items one after another, `gap` apart, in lines of fewer than `width` bytes, so that a
// column's lines keep a space before the next column.
std::vector<std::string> Wrap(const std::vector<std::string>& items, size_t width, const std::string& gap = " ") {
    // Starts with one empty line, so no items give one empty line and not an empty list: TierRows
    // then still prints the tier's name, while EntryRow has to test for it.
    std::vector<std::string> lines(1);
    for (const std::string& item : items) {
        // At a width of 30 and a gap of 2, items of 13 and 14 bytes share a line (29), but two of
        // 14 do not (30). An item too long for the width is not cut: it gets a line of its own.
        if (!lines.back().empty() && lines.back().size() + gap.size() + item.size() >= width) lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : gap) + item;
    }
    return lines;
}

std::string Padded(const std::string& text, size_t width) {
    // Text that fills or exceeds its column still gets one space, so it cannot run into the next
    // column.
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}


// A tier of a board: its levels, its routes (the gate's refusals among them) and which side
// limits it, the lists wrapped within their columns.
std::string TierRows(const char* name, Tier which, const TierTally& tier, unsigned levels, unsigned long pcs) {
    // Levels and routes are gathered apart, because each list wraps in its own column; `pcs` is
    // the board's count, the base of the shares.
    std::vector<std::string> levelItems, routeItems;
    for (unsigned level = 0; level < levels; ++level)
        if (tier.Levels[level] > 0)
            levelItems.push_back(Format("%u:%lu ", level, tier.Levels[level]) + ItemShare(tier.Levels[level], pcs));
    for (GraphicsRouteName route : RoutesOf(which))
        if (tier.Routes[route] > 0)
            routeItems.push_back(RouteLabel(route) + Format(":%lu ", tier.Routes[route]) + ItemShare(tier.Routes[route], pcs));
    if (tier.GateFailed > 0) routeItems.push_back(Format("gate-failed:%lu ", tier.GateFailed) + ItemShare(tier.GateFailed, pcs));
    // Compared with a zeroed value of its own type, so the item is left out only when all three
    // counts are 0. Its order, graphics, system, both, is the g/s/= of the legend.
    if (tier.Limited != decltype(tier.Limited){})
        routeItems.push_back(Format("limited:%lu/%lu/%lu", tier.Limited[LimitedByGraphics], tier.Limited[LimitedBySystem],
                                    tier.Limited[LimitedByBoth]));
    std::vector<std::string> levelLines = Wrap(levelItems, kLevelsWidth, "  "),
                             routeLines = Wrap(routeItems, kRoutesWidth, "  ");
    std::string rows;
    // The longer list sets the number of rows, the shorter one leaves its column blank, and the
    // tier's name stands on the first row alone.
    for (size_t i = 0; i < std::max(levelLines.size(), routeLines.size()); ++i) {
        std::string row = kTierIndent + Padded(i == 0 ? name : "", kTierWidth) +
                          Padded(i < levelLines.size() ? levelLines[i] : "", kLevelsWidth) +
                          (i < routeLines.size() ? routeLines[i] : "");
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows += row + "\n";
    }
    return rows;
}

// The values the board's entry gave, each with its PCs, wrapped under the levels.
std::string EntryRow(const BoardTally& board) {
    std::vector<std::string> items;
    for (const auto& value : board.Overrides)
        items.push_back(Format("%u: ", (unsigned)value.first) + PcCount(std::to_string(value.second), value.second) + " " +
                        ItemShare(value.second, board.Pcs));
    if (board.Defaults > 0)
        items.push_back("default: " + PcCount(std::to_string(board.Defaults), board.Defaults) + " " +
                        ItemShare(board.Defaults, board.Pcs));
    std::string rows;
    // sizeof counts the indent's closing null, hence the + 1: 80 - 5 + 1 - 6 = 70. A line then has
    // at most 69 bytes, and the indent, the label and a closing comma bring it to 80.
    std::vector<std::string> lines = Wrap(items, 80 - sizeof kTierIndent + 1 - kTierWidth, ", ");
    // Wrap drops the gap where it breaks a line, so the comma between two items is put back at the
    // end of each line but the last.
    for (size_t i = 0; !items.empty() && i < lines.size(); ++i)
        rows += kTierIndent + Padded(i == 0 ? "entry" : "", kTierWidth) + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
    return rows;
}

// `pcs` is the count to show, not always the board's own: the list without an entry passes the PCs
// graded by the default. Its share is of `all`, the whole population.
std::string BoardLine(const BoardKey& key, const BoardTally& board, unsigned long pcs, unsigned long all) {
    std::string line = Format("  %s %10lu %6.1f%%", BoardLabel(key).c_str(), pcs, Share(pcs, all));
    return line + (board.Name.empty() ? "" : "  " + ShortName(board.Name, kNameBytes)) + "\n";
}

// The heading's 24 columns match the 2 of indent and 22 of label below it. Routes without PCs are
// listed too.
std::string RouteTable(const char* name, Tier which, const TierTally& tier, unsigned long pcs) {
    std::string text = Format("%-24s %10s %7s\n", name, "PCs", "share");
    for (GraphicsRouteName route : RoutesOf(which))
        text += Format("  %-22s %10lu %6.1f%%\n", RouteLabel(route).c_str(), tier.Routes[route],
                       Share(tier.Routes[route], pcs));
    return text;
}

// The lines by which a player's commentary shows each route some PCs took.
std::string CommentaryLegend(const BoardsTally& tally, bool english) {
    std::string text;
    for (auto tier : {std::make_pair(TierDx9, &tally.Dx9), std::make_pair(TierDx11, &tally.Dx11)})
        for (GraphicsRouteName route : RoutesOf(tier.first)) {
            std::string line = ReadableRouteCommentary(tier.first, route, english);
            // A route is explained only if some PC took it and it has a commentary line; when none
            // is left, the heading goes too.
            if (tier.second->Routes[route] == 0 || line.empty()) continue;
            text += Format("  %s %s: ", tier.first == TierDx9 ? "DX9C" : "DX11", RouteLabel(route).c_str()) + line + "\n";
        }
    return text.empty() ? "" : "\nA PC's commentary shows the route it took by the line:\n" + text;
}

}  // namespace

std::string BoardsText(const BoardsTally& t, const BoardsView& view) {
    // The folder's name is text from outside, so its control characters are escaped before they
    // reach the terminal.
    std::string text = "Override files: " + EscapeControlCharacters(t.Folder) + "\n";
    text += PcCount(std::to_string(t.Pcs), t.Pcs) + Format(" graded on %zu boards, %lu refused\n", t.Boards.size(), t.Refused);
    text += PcCount(std::to_string(t.Defaults), t.Defaults) +
            Format(" (%.1f%%) graded by a default value: their board has no entry in the file\n\n", Share(t.Defaults, t.Pcs));
    text += RouteTable("DX9C routes", TierDx9, t.Dx9, t.Pcs);
    text += RouteTable("DX11 routes", TierDx11, t.Dx11, t.Pcs);
    text += "The DX11 gate refused the boards of " + PcCount(std::to_string(t.Dx11.GateFailed), t.Dx11.GateFailed) +
            Format(" (%.1f%%).\n", Share(t.Dx11.GateFailed, t.Pcs));
    text += CommentaryLegend(t, view.English);

    std::vector<std::pair<BoardKey, const BoardTally*>> withoutEntry = BoardsByDefaults(t);
    if (!withoutEntry.empty()) {
        // Top may exceed the number of boards, so the smaller of the two bounds the loop; a Top of
        // 0 leaves the heading with no boards under it.
        size_t listed = std::min(withoutEntry.size(), view.Top);
        text += Format("\nBoards without an entry, by the PCs graded by the default (the first %zu of %zu):\n", listed,
                       withoutEntry.size());
        for (size_t i = 0; i < listed; ++i)
            text += BoardLine(withoutEntry[i].first, *withoutEntry[i].second, withoutEntry[i].second->Defaults, t.Pcs);
    }

    std::vector<std::pair<BoardKey, const BoardTally*>> boards = BoardsByPcs(t);
    // Without boards the report ends here, before the headings and the legend that explain their
    // rows.
    if (boards.empty()) return text;
    size_t listed = std::min(boards.size(), view.Top);
    text += Format("\nBoards by PCs (the first %zu of %zu):\n", listed, boards.size());
    text += Format("  %-9s %10s %7s  name\n", "board", "PCs", "share");
    // Padded with the widths TierRows uses, so the headings stand over their columns.
    text += std::string(kTierIndent) + Padded("tier", kTierWidth) + Padded("levels (level:PCs share)", kLevelsWidth) +
            "routes (route:PCs share), limited:g/s/=\n";
    for (size_t i = 0; i < listed; ++i) {
        const BoardTally& board = *boards[i].second;
        text += BoardLine(boards[i].first, board, board.Pcs, t.Pcs);
        text += TierRows("DX9C", TierDx9, board.Dx9, kDx9Levels, board.Pcs);
        text += TierRows("DX11", TierDx11, board.Dx11, kDx11Levels, board.Pcs);
        text += EntryRow(board);
    }
    text += "share: of the board's PCs. limited:g/s/=: the PCs whose level is set by the\n"
            "graphics score, by the system score, or by both alike (the two scores equal)\n";
    return text;
}
