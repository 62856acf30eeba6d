// The boards as one page in the style of compare's, with nothing from elsewhere: each board's
// levels are a small inline SVG chart of its own, every count in it and beside it.
#include <algorithm>

#include "reports/boards_reports.h"
#include "reports/report_format.h"

namespace {

// Builds one HTML page from a finished tally: the totals, a table of routes for each tier, the
// boards graded by a default value, then the boards by PCs. BoardsHtml appends these sections in
// page order, and the helpers return pieces of markup as strings, sharing nothing but the tally
// they read. The list helpers fill single cells, BoardRow joins the cells into a row, and
// BoardsTable hands FoldedTable a callback that makes the row of a given index. Board names, the
// folder and the commentary lines go through Escape before they enter the markup.
const int kBarWidth = 7, kBarPitch = 9;
const int kChartHeight = 30;  // the tallest bar of a board's tier

// Two decimals keep a small count from rounding away: 1 PC beside a tallest level of 1,000 is 1 *
// 30 / 1000, a bar of 0.03.
std::string Pixels(double value) { return Format("%.2f", value); }

// The board's PCs at each level of the tier, the tallest bar the level most of them have.
std::string LevelChart(const char* tier, const TierTally& counts, unsigned levels) {
    // The search stops after the tier's own levels, so `levels` must not exceed the length of the
    // array.
    unsigned long most = *std::max_element(counts.Levels.begin(), counts.Levels.begin() + levels);
    int width = (int)levels * kBarPitch;
    std::string svg = "<svg class=\"levels\" data-tier=\"" + std::string(tier) +
                      "\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(kChartHeight + 1) + "\">";
    for (unsigned level = 0; level < levels; ++level) {
        unsigned long count = counts.Levels[level];
        // SVG's y runs downward, so a bar starts at kChartHeight less its height: with 200 PCs at
        // the tallest level, 50 PCs give a height of 7.50 and a y of 22.50. A tier without PCs has
        // a tallest count of 0, and the test keeps 0 / 0 out of the markup.
        double height = most == 0 ? 0 : (double)count * kChartHeight / (double)most;
        svg += "<rect data-level=\"" + std::to_string(level) + "\" data-pcs=\"" + std::to_string(count) + "\" x=\"" +
               std::to_string((int)level * kBarPitch) + "\" y=\"" + Pixels(kChartHeight - height) + "\" width=\"" +
               std::to_string(kBarWidth) + "\" height=\"" + Pixels(height) + "\"><title>level " +
               std::to_string(level) + ": " + PcCount(Number(count), count) + "</title></rect>";
    }
    // The base line lies at 30.5, in the one row of pixels that the svg's height of kChartHeight +
    // 1 leaves below the bars, so it covers none of them.
    return svg + "<line x1=\"0\" x2=\"" + std::to_string(width) + "\" y1=\"" + std::to_string(kChartHeight) +
           ".5\" y2=\"" + std::to_string(kChartHeight) + ".5\"/></svg> <span class=\"tallest\">tallest: " +
           Number(most) + "</span>";
}

// "level 5: 1,234" a line, for the levels some PCs have.
std::string LevelList(const TierTally& counts, unsigned levels) {
    std::string list;
    for (unsigned level = 0; level < levels; ++level)
        if (counts.Levels[level] > 0)
            list += (list.empty() ? "" : "<br>") + std::to_string(level) + ": " + Number(counts.Levels[level]);
    return list;
}

// Routes no PC of the board took are left out, unlike in RouteTable, and the gate's refusals
// follow the routes because they are counted apart from them.
std::string RouteList(Tier which, const TierTally& counts) {
    std::string list;
    for (GraphicsRouteName route : RoutesOf(which))
        if (counts.Routes[route] > 0)
            list += (list.empty() ? "" : "<br>") + RouteLabel(route) + ": " + Number(counts.Routes[route]);
    if (counts.GateFailed > 0) list += "<br>gate failed: " + Number(counts.GateFailed);
    return list;
}

// One line for each value the entry gave, with its PCs, then those graded by the default. A board
// can have both kinds, and the break is written only once something stands before it.
std::string EntryList(const BoardTally& board) {
    std::string list;
    for (const auto& value : board.Overrides)
        list += (list.empty() ? "" : "<br>") + std::to_string(value.first) + ": " + Number(value.second);
    if (board.Defaults > 0) list += (list.empty() ? "" : "<br>") + std::string("default: ") + Number(board.Defaults);
    return list;
}

std::string LimitedList(const TierTally& counts) {
    // The cell stays empty when none of the three has a PC; otherwise all three are written, zeros
    // included, so that the lines keep their places from row to row.
    if (counts.Limited[LimitedByGraphics] + counts.Limited[LimitedBySystem] + counts.Limited[LimitedByBoth] == 0)
        return "";
    return "graphics: " + Number(counts.Limited[LimitedByGraphics]) + "<br>system: " +
           Number(counts.Limited[LimitedBySystem]) + "<br>both: " + Number(counts.Limited[LimitedByBoth]);
}

// `html` goes in as it is, so plain text has to be escaped by the caller, as BoardRow does with
// the name; escaping here would break the charts and the <br> of the lists.
std::string Cell(const char* kind, const std::string& html) {
    return std::string("<td class=\"") + kind + "\">" + html + "</td>";
}

// `which` picks the routes and the data-tier name while `tier` holds the counts, so the two must
// be of the same tier; nothing here checks it. `pcs` is the whole population, the base of the
// shares.
std::string RouteTable(const char* title, Tier which, const TierTally& tier, unsigned long pcs, bool english) {
    std::string html = "<table class=\"routes\" data-tier=\"" + std::string(which == TierDx9 ? "dx9" : "dx11") +
                       "\"><thead><tr><th>" + title + "</th><th>PCs</th><th>share</th><th class=\"meaning\">the "
                       "commentary shows it by</th></tr></thead>\n";
    // A route no PC took still gets its row, so the table has the same rows for any population.
    for (GraphicsRouteName route : RoutesOf(which))
        html += "<tr><td class=\"name\">" + RouteLabel(route) + "</td><td>" + Number(tier.Routes[route]) + "</td><td>" +
                Format("%.1f%%", Share(tier.Routes[route], pcs)) + "</td>" +
                Cell("says", Escape(ReadableRouteCommentary(which, route, english))) + "</tr>\n";
    return Wide(html + "</table>");
}

// The tallies are pointed to, not copied, so a list is good only as long as the tallies it points
// to.
typedef std::vector<std::pair<BoardKey, const BoardTally*>> Listed;

std::string WithoutEntryTable(const BoardsTally& t) {
    Listed boards = BoardsByDefaults(t);
    std::string html = "<section id=\"without-entry\"><h2>Boards without an entry</h2>\n";
    // Without such boards the section still appears, with a sentence in place of the table, and is
    // closed here because the function returns early.
    if (boards.empty()) return html + "<p>No PC was graded by a default value.</p></section>\n";
    html += "<p>Boards whose PCs were graded by the default value, by those PCs. " + HowManyShown(boards.size()) + "</p>\n";
    // The header opens the div and the table but does not close them, and the callback returns one
    // whole row for an index into `boards`. It holds references to a local list, so it may be used
    // only during this call.
    html += FoldedTable(boards.size(),
                        "<div class=\"wide\"><table class=\"without-entry\"><thead><tr><th>board</th><th>name</th>"
                        "<th>PCs graded by the default</th><th>share</th></tr></thead>\n",
                        [&t, &boards](size_t i) {
                            const BoardKey& key = boards[i].first;
                            const BoardTally& board = *boards[i].second;
                            // The count and the share are of the PCs graded by the default, not of
                            // all the board's PCs, and the share is of the whole population: 30
                            // such PCs among 1,200 show as 2.5%.
                            return "<tr>" + Cell("board", BoardLabel(key)) + Cell("name", Escape(board.Name)) + "<td>" +
                                   Number(board.Defaults) + "</td><td>" + Format("%.1f%%", Share(board.Defaults, t.Pcs)) +
                                   "</td></tr>\n";
                        });
    return html + "</section>\n";
}

// The eleven cells must stay in the order of the two header rows in BoardsTable: board, name, PCs,
// share, levels and routes for either tier, entry, and the two limits. A cell added here needs its
// heading there too.
std::string BoardRow(const BoardKey& key, const BoardTally& board, unsigned long pcs) {
    return "<tr class=\"board\" data-board=\"" + BoardLabel(key) + "\">" + Cell("board", BoardLabel(key)) +
           Cell("name", Escape(board.Name)) + "<td>" + Number(board.Pcs) + "</td><td>" +
           Format("%.1f%%", Share(board.Pcs, pcs)) + "</td>" +
           Cell("list", LevelChart("dx9", board.Dx9, kDx9Levels) + "<br>" + LevelList(board.Dx9, kDx9Levels)) +
           Cell("list", RouteList(TierDx9, board.Dx9)) +
           Cell("list", LevelChart("dx11", board.Dx11, kDx11Levels) + "<br>" + LevelList(board.Dx11, kDx11Levels)) +
           Cell("list", RouteList(TierDx11, board.Dx11)) + Cell("list", EntryList(board)) +
           Cell("list", LimitedList(board.Dx9)) + Cell("list", LimitedList(board.Dx11)) + "</tr>\n";
}

std::string BoardsTable(const BoardsTally& t) {
    Listed boards = BoardsByPcs(t);
    std::string html = "<section id=\"boards\"><h2>Boards by PCs</h2>\n<p>" + HowManyShown(boards.size()) +
                       " Limited by: the PCs whose level is the graphics score (below the system score), the system "
                       "score (below the graphics score), or both alike. Each board's level chart has a scale of its own: its tallest "
                       "bar is the level most of its PCs have, the count beside it.</p>\n";
    // Four headings span both header rows before the grouped ones, so the second row names only
    // the columns under DX9C, DX11 and limited by.
    html += FoldedTable(
        boards.size(),
        "<div class=\"wide\"><table class=\"boards\"><thead><tr><th rowspan=\"2\">board</th><th rowspan=\"2\">name</th><th rowspan=\"2\">PCs</th>"
        "<th rowspan=\"2\">share</th><th colspan=\"2\">DX9C</th><th colspan=\"2\">DX11</th>"
        "<th rowspan=\"2\">entry</th><th colspan=\"2\">limited by</th></tr>\n<tr><th>levels</th><th>routes</th>"
        "<th>levels</th><th>routes</th><th>DX9C</th><th>DX11</th></tr></thead>\n",
        [&t, &boards](size_t i) { return BoardRow(boards[i].first, *boards[i].second, t.Pcs); });
    return html + "</section>\n";
}

}  // namespace

// Of the view only English is read here; Top does not shorten the page's tables.
std::string BoardsHtml(const BoardsTally& t, const BoardsView& view) {
    std::string html = PageHead("vorn-fleet: what the boards get");
    html += "<h1>What the boards get</h1>\n";
    html += "<p class=\"sets\">Override files: " + Escape(t.Folder) + "</p>\n";
    html += "<p class=\"summary\">" + PcCount(Number(t.Pcs), t.Pcs) + " graded on " + Number(t.Boards.size()) +
            " boards, " + Number(t.Refused) + " refused. " + PcCount(Number(t.Defaults), t.Defaults) + " (" +
            Format("%.1f%%", Share(t.Defaults, t.Pcs)) +
            ") graded by a default value: evalPerformance.ini has no entry for their board. The DX11 gate refused the "
            "boards of " + PcCount(Number(t.Dx11.GateFailed), t.Dx11.GateFailed) + ".</p>\n";
    // With no PC graded the page ends here, with its own closing tags, before any table of shares
    // is built. The count of refused descriptions tells an empty input from one in which none
    // could be graded.
    if (t.Pcs == 0) {
        html += "<p class=\"empty\">No PC was graded";
        html += t.Refused == 0 ? ": the input held no descriptions." : ": every description was refused.";
        return html + " There are no boards to show.</p>\n</body></html>\n";
    }
    html += "<section id=\"routes\"><h2>Routes</h2>\n<p class=\"legend\">The rule by which each tier's graphics score "
            "was decided, and the line by which a PC's commentary shows it.</p><div class=\"pair\">\n";
    html += RouteTable("DX9C route", TierDx9, t.Dx9, t.Pcs, view.English);
    html += RouteTable("DX11 route", TierDx11, t.Dx11, t.Pcs, view.English);
    html += "</div></section>\n";
    html += WithoutEntryTable(t);
    html += BoardsTable(t);
    return html + "</body></html>\n";
}
