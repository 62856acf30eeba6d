// The boards as a table for a terminal: every line within 80 columns but for a long item of
// a list, which never breaks inside.
#include <algorithm>

#include "reports/boards_reports.h"
#include "reports/report_format.h"
#include "text_encoding.h"

namespace {

const char kTierIndent[] = "             ";  // under the board's label
const size_t kLevelsWidth = 22, kRoutesWidth = 26;
const size_t kNameBytes = 46;  // the rest of the board's line

// Items one after another, a space apart, in lines of at most `width` bytes.
std::vector<std::string> Wrap(const std::vector<std::string>& items, size_t width) {
    std::vector<std::string> lines(1);
    for (const std::string& item : items) {
        if (!lines.back().empty() && lines.back().size() + 1 + item.size() > width) lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + item;
    }
    return lines;
}

std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}


std::string LimitedText(const TierTally& tier) {
    return Format("%lu/%lu/%lu", tier.Limited[LimitedByGraphics], tier.Limited[LimitedBySystem],
                  tier.Limited[LimitedByBoth]);
}

// A tier of a board: its levels, its routes and which side limits it, the lists wrapped
// within their columns.
std::string TierRows(const char* name, Tier which, const TierTally& tier, unsigned levels) {
    std::vector<std::string> levelItems, routeItems;
    for (unsigned level = 0; level < levels; ++level)
        if (tier.Levels[level] > 0) levelItems.push_back(Format("%u:%lu", level, tier.Levels[level]));
    for (GraphicsRouteName route : RoutesOf(which))
        if (tier.Routes[route] > 0) routeItems.push_back(RouteLabel(route) + Format(":%lu", tier.Routes[route]));
    if (tier.GateFailed > 0) routeItems.push_back(Format("gate-failed:%lu", tier.GateFailed));
    std::vector<std::string> levelLines = Wrap(levelItems, kLevelsWidth), routeLines = Wrap(routeItems, kRoutesWidth);
    std::string rows;
    for (size_t i = 0; i < std::max(levelLines.size(), routeLines.size()); ++i) {
        std::string row = kTierIndent + Padded(i == 0 ? name : "", 6) +
                          Padded(i < levelLines.size() ? levelLines[i] : "", kLevelsWidth) +
                          Padded(i < routeLines.size() ? routeLines[i] : "", kRoutesWidth) +
                          (i == 0 && tier.Limited != decltype(tier.Limited){} ? LimitedText(tier) : "");
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows += row + "\n";
    }
    return rows;
}

std::string EntryRow(const BoardTally& board) {
    if (board.Overrides.empty() && board.Defaults == 0) return "";
    std::string row = std::string(kTierIndent) + "entry ";
    bool first = true;
    for (const auto& value : board.Overrides) {
        row += Format("%s%u: %lu PCs", first ? "" : ", ", (unsigned)value.first, value.second);
        first = false;
    }
    if (board.Defaults > 0) row += Format("%sdefault: %lu PCs", first ? "" : ", ", board.Defaults);
    return row + "\n";
}

std::string BoardLine(const BoardKey& key, const BoardTally& board, unsigned long pcs, unsigned long all) {
    std::string line = Format("  %s %10lu %6.1f%%", BoardLabel(key).c_str(), pcs, Share(pcs, all));
    return line + (board.Name.empty() ? "" : "  " + ShortName(board.Name, kNameBytes)) + "\n";
}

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
            if (tier.second->Routes[route] == 0 || line.empty()) continue;
            text += Format("  %s %s: ", tier.first == TierDx9 ? "DX9C" : "DX11", RouteLabel(route).c_str()) + line + "\n";
        }
    return text.empty() ? "" : "\nA PC's commentary shows the route it took by the line:\n" + text;
}

}  // namespace

std::string BoardsText(const BoardsTally& t, const BoardsView& view) {
    std::string text = "Override files: " + EscapeControlCharacters(t.Folder) + "\n";
    text += Format("%lu PCs graded on %zu boards, %lu refused\n", t.Pcs, t.Boards.size(), t.Refused);
    text += Format("%lu PCs (%.1f%%) graded by a default value: their board has no entry in the file\n\n",
                   t.Defaults, Share(t.Defaults, t.Pcs));
    text += RouteTable("DX9C routes", TierDx9, t.Dx9, t.Pcs);
    text += RouteTable("DX11 routes", TierDx11, t.Dx11, t.Pcs);
    text += Format("The DX11 gate refused the boards of %lu PCs (%.1f%%).\n", t.Dx11.GateFailed,
                   Share(t.Dx11.GateFailed, t.Pcs));
    text += CommentaryLegend(t, view.English);

    std::vector<std::pair<BoardKey, const BoardTally*>> withoutEntry = BoardsByDefaults(t);
    if (!withoutEntry.empty()) {
        size_t listed = std::min(withoutEntry.size(), view.Top);
        text += Format("\nBoards without an entry, by the PCs graded by the default (the first %zu of %zu):\n", listed,
                       withoutEntry.size());
        for (size_t i = 0; i < listed; ++i)
            text += BoardLine(withoutEntry[i].first, *withoutEntry[i].second, withoutEntry[i].second->Defaults, t.Pcs);
    }

    std::vector<std::pair<BoardKey, const BoardTally*>> boards = BoardsByPcs(t);
    if (boards.empty()) return text;
    size_t listed = std::min(boards.size(), view.Top);
    text += Format("\nBoards by PCs (the first %zu of %zu):\n", listed, boards.size());
    text += Format("  %-9s %10s %7s  name\n", "board", "PCs", "share");
    text += std::string(kTierIndent) + Padded("tier", 6) + Padded("levels (level:PCs)", kLevelsWidth) +
            Padded("routes (route:PCs)", kRoutesWidth) + "limited g/s/=\n";
    for (size_t i = 0; i < listed; ++i) {
        const BoardTally& board = *boards[i].second;
        text += BoardLine(boards[i].first, board, board.Pcs, t.Pcs);
        text += TierRows("DX9C", TierDx9, board.Dx9, kDx9Levels);
        text += TierRows("DX11", TierDx11, board.Dx11, kDx11Levels);
        text += EntryRow(board);
    }
    text += "limited g/s/=: the PCs whose level is set by the graphics score, by the system\n"
            "score, or by both alike (the two scores equal)\n";
    return text;
}
