// One page, no scripts and nothing from elsewhere: the charts are inline SVG, so the page
// shows the same offline, in a mail, or archived with the run. It reads at any size of
// population: every count with thousands separators, on a scale with its ticks, the labels
// under the bars as far apart as the longest of them needs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "reports/comparison_reports.h"
#include "reports/comparison_verdict.h"
#include "reports/report_format.h"

namespace {

const int kChartHeight = 200;  // pixels for the top of a tier's scale
const int kTopMargin = 12;     // room for the top tick's label
const int kMinBarWidth = 28;
const int kBarGap = 10;
const int kLabelRows = 3;  // level, count, the other count when they alternate
const int kLabelRowHeight = 16;
// The widest step from bar to bar that keeps a tier's two charts side by side in a desktop
// window; counts too wide for it take two rows, each level's below its neighbours'.
const int kMaxSingleRowPitch = 48;
// A generous width of one character of the 11-pixel labels (a digit of DejaVu Sans is 7.0,
// a plus or minus 9.2), so that labels sized by it never meet.
const double kCharWidth = 7.6;

// The change from `before` to `after`: "▲ +1,234", "▼ −56", "0". The glyph says the direction
// where a colour cannot.
std::string Change(unsigned long before, unsigned long after) {
    if (after == before) return "0";
    return after > before ? "\xE2\x96\xB2 +" + Number(after - before) : "\xE2\x96\xBC \xE2\x88\x92" + Number(before - after);
}

std::string Pixels(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A generous width of the thousands separator (3.5 pixels in DejaVu Sans), which a count of
// millions has two of.
const double kSeparatorWidth = 4.0;

// Counted in characters, not bytes, so a glyph counts once.
int LabelWidth(const std::string& label) {
    double width = 0;
    for (unsigned char c : label)
        if ((c & 0xC0) != 0x80) width += c == ',' ? kSeparatorWidth : kCharWidth;
    return (int)std::ceil(width);
}

// The step between the ticks of a scale up to `tallest`: 1, 2 or 5 times a power of ten,
// for four or five ticks.
unsigned long TickStep(unsigned long tallest) {
    unsigned long step = 1;
    for (;;) {
        for (unsigned long factor : {1ul, 2ul, 5ul})
            if (tallest / (step * factor) < 5) return step * factor;
        step *= 10;
    }
}

// One tier's scale and layout, the same for both of its charts.
struct Scale {
    unsigned long Step = 1, Top = 1;  // the ticks, and the count at the top of the chart
    int AxisWidth = 0;                // left of the bars: the ticks' labels
    int Pitch = 0;                    // from one bar to the next
    int BarWidth = 0;
    bool Alternate = false;           // the counts in two rows
    int Overhang = 0;                 // how far the last count reaches past its bar's room
};

template <typename Key>
Scale ScaleOf(const std::map<Key, unsigned long>& before, const std::map<Key, unsigned long>& after,
              const std::vector<Key>& keys) {
    Scale scale;
    unsigned long tallest = 0;
    int widest = 0;
    for (Key key : keys) {
        unsigned long b = CountOf(before, key), a = CountOf(after, key);
        tallest = std::max({tallest, b, a});
        widest = std::max({widest, LabelWidth(Number(b)), LabelWidth(Number(a))});
    }
    scale.Step = TickStep(std::max(tallest, 1ul));
    scale.Top = (std::max(tallest, 1ul) + scale.Step - 1) / scale.Step * scale.Step;
    scale.AxisWidth = LabelWidth(Number(scale.Top)) + 10;
    scale.Pitch = std::max(kMinBarWidth, widest) + kBarGap;
    if (scale.Pitch > kMaxSingleRowPitch) {
        // Labels of the same row stand two bars apart.
        scale.Alternate = true;
        scale.Pitch = std::max(kMinBarWidth + kBarGap, (widest + kBarGap + 1) / 2);
        scale.Overhang = std::max(0, (widest - scale.Pitch) / 2 + 1);
    }
    scale.BarWidth = scale.Pitch - kBarGap;
    return scale;
}

template <typename Key>
std::string BarChart(const char* tier, const char* set, const std::string& caption, const Scale& scale,
                     const std::map<Key, unsigned long>& counts, const std::vector<Key>& keys, unsigned long total) {
    int width = scale.AxisWidth + (int)keys.size() * scale.Pitch + kBarGap + scale.Overhang;
    int base = kTopMargin + kChartHeight;
    int height = base + kLabelRows * kLabelRowHeight + 4;
    std::string svg = "<figure class=\"chart\" data-tier=\"" + std::string(tier) + "\" data-set=\"" + set +
                      "\"><figcaption>" + Escape(caption) + "</figcaption>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                      std::to_string(width) + " " + std::to_string(height) + "\">\n";
    for (unsigned long tick = 0; tick <= scale.Top; tick += scale.Step) {
        double y = base - (double)tick * kChartHeight / (double)scale.Top;
        svg += "<line class=\"grid\" x1=\"" + std::to_string(scale.AxisWidth) + "\" x2=\"" + std::to_string(width) +
               "\" y1=\"" + Pixels(y) + "\" y2=\"" + Pixels(y) + "\"/><text class=\"tick\" x=\"" +
               std::to_string(scale.AxisWidth - 4) + "\" y=\"" + Pixels(y + 4) + "\">" + Number(tick) + "</text>\n";
    }
    int x = scale.AxisWidth + kBarGap / 2;
    for (size_t i = 0; i < keys.size(); ++i) {
        Key key = keys[i];
        unsigned long count = CountOf(counts, key);
        double height = (double)count * kChartHeight / (double)scale.Top;
        char share[32];
        std::snprintf(share, sizeof share, "%.1f%%", total == 0 ? 0.0 : 100.0 * count / total);
        std::string middle = std::to_string(x + scale.Pitch / 2);
        svg += "<rect class=\"bar\" data-level=\"" + std::to_string(key) + "\" x=\"" +
               std::to_string(x + (scale.Pitch - scale.BarWidth) / 2) + "\" y=\"" + Pixels(base - height) +
               "\" width=\"" + std::to_string(scale.BarWidth) + "\" height=\"" + Pixels(height) + "\"><title>" +
               std::to_string(key) + ": " + Number(count) + " PCs (" + share + ")</title></rect>\n";
        svg += "<text class=\"level\" x=\"" + middle + "\" y=\"" + std::to_string(base + 14) + "\">" +
               std::to_string(key) + "</text>";
        int row = scale.Alternate && i % 2 == 1 ? 2 : 1;
        svg += "<text class=\"count\" x=\"" + middle + "\" y=\"" + std::to_string(base + 14 + row * kLabelRowHeight) +
               "\">" + Number(count) + "</text>";
        svg += "\n";
        x += scale.Pitch;
    }
    return svg + "</svg></figure>\n";
}

// "▲ +0.12 pp", "▼ −0.03 pp", "0 pp": how much the level's share of all PCs changed.
std::string PointsChange(unsigned long before, unsigned long after, unsigned long total) {
    double points = Share(after, total) - Share(before, total);
    if (after == before) return "0 pp";
    return (after > before ? "\xE2\x96\xB2 +" : "\xE2\x96\xBC \xE2\x88\x92") + Format("%.2f pp", std::fabs(points));
}

// The net change at each level some PCs have before or after, as bars from a zero line: to the
// left, orange with ▼, a level that loses PCs; to the right, blue with ▲, one that gains them;
// the longest bar the largest change. A table of rows rather than a drawing, so that on a phone
// its text keeps its size and only the bars narrow.
template <typename Key>
std::string ChangeChart(const char* tier, const char* what, const std::map<Key, unsigned long>& before,
                        const std::map<Key, unsigned long>& after, const std::vector<Key>& keys, unsigned long total) {
    std::vector<Key> shown;
    unsigned long most = 0;
    for (Key key : keys) {
        unsigned long b = CountOf(before, key), a = CountOf(after, key);
        if (b == 0 && a == 0) continue;
        shown.push_back(key);
        most = std::max(most, a > b ? a - b : b - a);
    }
    std::string html = "<figure class=\"change\" data-tier=\"" + std::string(tier) + "\"><figcaption>Net change at each " +
                       what + ", after less before</figcaption>\n<div class=\"wide\"><table class=\"change\"><thead><tr><th>" +
                       what + "</th><th class=\"bars\"><span class=\"fewer\">\xE2\x96\xBC fewer</span> "
                       "<span class=\"more\">more \xE2\x96\xB2</span></th><th>PCs</th><th>points</th></tr></thead>\n";
    for (Key key : shown) {
        unsigned long b = CountOf(before, key), a = CountOf(after, key);
        unsigned long change = a > b ? a - b : b - a;
        std::string bar = "<span class=\"bar\" style=\"width:" + Format("%.3f", most == 0 ? 0.0 : 100.0 * change / most) + "%\"></span>";
        html += "<tr data-level=\"" + std::to_string(key) + "\" data-change=\"" + std::to_string((long long)a - (long long)b) +
                "\"><td>" + std::to_string(key) + "</td><td class=\"bars\"><div class=\"axis\"><div class=\"fall\">" +
                (a < b ? bar : "") + "</div><div class=\"rise\">" + (a > b ? bar : "") + "</div></div></td><td>" +
                Change(b, a) + "</td><td>" + PointsChange(b, a, total) + "</td></tr>\n";
    }
    std::string scale = most == 0 ? "No PC changes its " + std::string(what) + "."
                                  : "The longest bar is " + PcCount(Number(most), most) + "; points are of all " +
                                        PcCount(Number(total), total) + ".";
    return html + "</table></div><p class=\"legend\">" + scale + "</p></figure>\n";
}

template <typename Key>
std::string TierSection(const char* tier, const char* title, const std::map<Key, unsigned long>& before,
                        const std::map<Key, unsigned long>& after, const std::vector<Key>& keys,
                        const std::string& beforeName, const std::string& afterName, unsigned long total) {
    Scale scale = ScaleOf(before, after, keys);
    const char* what = std::string(tier) == "return" ? "return code" : "level";
    return "<section class=\"tier\" id=\"tier-" + std::string(tier) + "\"><h2>" + title + "</h2>\n" +
           ChangeChart(tier, what, before, after, keys, total) + "<p class=\"legend\">PCs at each " + what +
           ", the two sets on one scale.</p><div class=\"pair\">\n" +
           BarChart(tier, "before", "Before: " + beforeName, scale, before, keys, total) +
           BarChart(tier, "after", "After: " + afterName, scale, after, keys, total) + "</div></section>\n";
}

const char* MeaningOfReturn(int code) {
    switch (code) {
        case 0: return "the PC does not reach the DX9C tier; nothing more was graded";
        case 1: return "only DX9C was graded: Windows major version 5 (XP)";
        case 3: return "both tiers were graded";
    }
    return "";
}

std::string ReturnCodes(const Distribution& before, const Distribution& after) {
    std::string html = "<table class=\"codes\"><thead><tr><th>return</th><th class=\"meaning\">meaning</th>"
                       "<th>before</th><th>after</th><th>change</th></tr></thead>\n";
    for (int code : kReturnCodes) {
        unsigned long b = CountOf(before.Return, code), a = CountOf(after.Return, code);
        html += "<tr><td>" + std::to_string(code) + "</td><td class=\"meaning\">" + MeaningOfReturn(code) +
                "</td><td>" + Number(b) + "</td><td>" + Number(a) + "</td><td>" + Change(b, a) + "</td></tr>\n";
    }
    return Wide(html + "</table>");
}

// A heat map's shade: the count's power of ten, on one scale for every map of every page, so that
// a shade reads the same wherever it is and a few moved PCs still show beside many.
const unsigned kShades = 5;
unsigned ShadeOf(unsigned long pcs) {
    unsigned shade = 1;
    for (unsigned long bound = 10; pcs >= bound && shade < kShades; bound *= 10) ++shade;
    return shade;
}

std::string ShadeRange(unsigned shade) {
    unsigned long low = 1;
    for (unsigned i = 1; i < shade; ++i) low *= 10;
    return shade == kShades ? Number(low) + " or more" : Number(low) + " to " + Number(low * 10 - 1);
}

// The key of the shades `used` draws (rises and falls), and only those.
std::string HeatKey(const std::set<std::pair<bool, unsigned>>& used) {
    std::string html = "<table class=\"key\"><thead><tr><th>key</th><th>PCs in a cell</th></tr></thead>\n";
    for (const auto& shade : used)
        html += "<tr><td class=\"" + std::string(shade.first ? "rise" : "fall") + std::to_string(shade.second) + "\">" +
                (shade.first ? "\xE2\x96\xB2" : "\xE2\x96\xBC") + "</td><td>" + (shade.first ? "level rises, " : "level falls, ") +
                ShadeRange(shade.second) + "</td></tr>\n";
    return Wide(html + "</table>");
}

std::string HeatMap(const char* tier, const char* title,
                    const std::map<std::pair<unsigned, unsigned>, unsigned long>& moves, unsigned levels) {
    std::string html = "<section class=\"transitions\" id=\"moves-" + std::string(tier) + "\"><h2>" + title + "</h2>\n";
    if (moves.empty()) return html + "<p>No PC changes its level.</p></section>\n";
    std::set<std::pair<bool, unsigned>> used;
    std::string table = "<table class=\"heat\"><thead><tr><th>before \\ after</th>";
    for (unsigned level = 0; level < levels; ++level) table += "<th>" + std::to_string(level) + "</th>";
    table += "</tr></thead>\n";
    for (unsigned from = 0; from < levels; ++from) {
        table += "<tr><th>" + std::to_string(from) + "</th>";
        for (unsigned to = 0; to < levels; ++to) {
            auto found = moves.find({from, to});
            if (from == to) {
                table += "<td class=\"same\"></td>";
            } else if (found == moves.end()) {
                table += "<td></td>";
            } else {
                bool rises = to > from;
                unsigned shade = ShadeOf(found->second);
                used.insert({rises, shade});
                table += "<td class=\"" + std::string(rises ? "rise" : "fall") + std::to_string(shade) + "\">" +
                         (rises ? "\xE2\x96\xB2 " : "\xE2\x96\xBC ") + Number(found->second) + "</td>";
            }
        }
        table += "</tr>\n";
    }
    return html + Wide(table + "</table>") +
           "<p class=\"legend\">PCs that moved from the row's level to the column's: blue and \xE2\x96\xB2, the level rises; "
           "orange and \xE2\x96\xBC, it falls. Each shade is a power of ten of PCs, the same on every map:</p>\n" +
           HeatKey(used) + "</section>\n";
}

std::string LevelsCell(const Levels& levels) {
    return "<td>" + std::to_string(levels.Return) + "</td><td>" + std::to_string(levels.Dx9) + "</td><td>" +
           std::to_string(levels.Dx11) + "</td>";
}

std::string FirstOf(size_t listed, unsigned long count) {
    return "The first " + Number(listed) + " of " + Number(count) + ".";
}

std::string MovedTable(const Comparison& c) {
    std::string html = "<section id=\"moved\"><h2>Moved PCs</h2>\n";
    if (c.FirstMoved.empty()) return html + "<p>None.</p></section>\n";
    html += "<p>" + FirstOf(c.FirstMoved.size(), c.Moved) + "</p>\n";
    html += "<div class=\"wide\"><table class=\"moved\"><thead><tr><th rowspan=\"2\">PC</th><th colspan=\"3\">before</th><th colspan=\"3\">after</th>"
            "<th rowspan=\"2\">commentary lines that differ</th></tr><tr><th>return</th><th>DX9C</th><th>DX11</th>"
            "<th>return</th><th>DX9C</th><th>DX11</th></tr></thead>\n";
    for (const MovedPc& pc : c.FirstMoved) {
        html += "<tr><td class=\"id\">" + Escape(pc.Id) + "</td>" + LevelsCell(pc.Before) + LevelsCell(pc.After) +
                "<td class=\"lines\"><pre>";
        for (const std::string& line : pc.DifferingLines) html += Escape(line) + "\n";
        html += "</pre></td></tr>\n";
    }
    return html + "</table></div></section>\n";
}

// "5 → 7: 12" a line.
std::string TransitionLines(const Transitions& moves) {
    std::string lines;
    for (const auto& move : moves)
        lines += (lines.empty() ? "" : "<br>") + std::to_string(move.first.first) + " &rarr; " +
                 std::to_string(move.first.second) + ": " + Number(move.second);
    return lines;
}

// A count of PCs that moved one way, with its glyph; an empty cell for none, so that the moves
// stand out in a long column.
std::string Moves(const char* glyph, unsigned long pcs) {
    return "<td class=\"moves\">" + (pcs == 0 ? "" : glyph + std::string(" ") + Number(pcs)) + "</td>";
}

std::string MovedBoardRow(const Comparison& c, const BoardKey& key, const MovedBoard& board) {
    unsigned long graded = BoardPcsOf(c, key);
    UpDownPcs dx9 = UpAndDown(board.Dx9Transitions), dx11 = UpAndDown(board.Dx11Transitions);
    const char *up = "\xE2\x96\xB2", *down = "\xE2\x96\xBC";
    return "<tr class=\"moved-board\" data-board=\"" + BoardLabel(key) + "\"><td class=\"board\">" + BoardLabel(key) +
           "</td><td class=\"name\">" + Escape(board.Name) + "</td><td>" + Number(graded) + "</td><td>" +
           Number(board.Pcs) + "</td><td>" + Format("%.1f%%", Share(board.Pcs, graded)) + "</td>" + Moves(up, dx9.Up) +
           Moves(down, dx9.Down) + Moves(up, dx11.Up) + Moves(down, dx11.Down) + "<td class=\"list\">" + TransitionLines(board.Dx9Transitions) +
           "</td><td class=\"list\">" + TransitionLines(board.Dx11Transitions) + "</td></tr>\n";
}

// Every moved board, the most moved first.
std::string MovedBoardsTable(const Comparison& c) {
    if (c.MovedBoards.empty()) return "";
    std::vector<std::pair<BoardKey, const MovedBoard*>> boards = MovedBoardsByPcs(c);
    std::string html = "<section id=\"moved-boards\"><h2>Moved PCs by board</h2>\n<p>" + HowManyShown(boards.size()) +
                       " Boards by the PCI vendor and device ID of display adapter 0, by their moved PCs; the share is "
                       "of the board's PCs.</p>\n";
    html += FoldedTable(boards.size(),
                        "<div class=\"wide\"><table class=\"boards moved-boards\"><thead><tr><th rowspan=\"2\">board</th>"
                        "<th rowspan=\"2\">name</th><th rowspan=\"2\">PCs graded</th><th rowspan=\"2\">moved</th>"
                        "<th rowspan=\"2\">share</th><th colspan=\"2\">DX9C</th><th colspan=\"2\">DX11</th>"
                        "<th colspan=\"2\">transitions</th></tr>\n<tr><th>up</th><th>down</th><th>up</th><th>down</th>"
                        "<th>DX9C</th><th>DX11</th></tr></thead>\n",
                        [&c, &boards](size_t i) { return MovedBoardRow(c, boards[i].first, *boards[i].second); });
    return html + "</section>\n";
}

std::string RefusedTable(const Comparison& c) {
    if (c.Refused == 0) return "";
    std::string html = "<section id=\"refused\"><h2>Refused PCs</h2>\n<p>";
    if (c.FirstRefused.empty()) {
        html += Number(c.Refused) + " descriptions could not be read; standard error named each, and a list of "
                "0 keeps none of them.</p></section>\n";
        return html;
    }
    html += "Descriptions that could not be read, not graded. " + FirstOf(c.FirstRefused.size(), c.Refused);
    if (c.FirstRefused.size() < c.Refused) html += " Standard error named every one.";
    html += "</p>\n<div class=\"wide\"><table class=\"refused\"><thead><tr><th>PC</th><th>what is wrong</th></tr>"
            "</thead>\n";
    for (const RefusedPc& pc : c.FirstRefused)
        html += "<tr><td class=\"id\">" + Escape(pc.Id) + "</td><td class=\"message\">" + Escape(pc.Message) +
                "</td></tr>\n";
    return html + "</table></div></section>\n";
}

std::vector<unsigned> LevelsUpTo(unsigned count) {
    std::vector<unsigned> levels;
    for (unsigned level = 0; level < count; ++level) levels.push_back(level);
    return levels;
}

// The differing entries the verdict shows open; a change of many entries folds the rest, so that
// the charts still start on the first screen.
const size_t kOpenEntries = 5;

// The verdict's sentences, a warning marked as one, the differing entries as a list.
std::string VerdictSection(const Comparison& c) {
    std::string html = "<section id=\"verdict\"><h2>Verdict</h2>\n";
    bool inList = false;
    size_t details = 0, listed = 0;
    std::vector<VerdictLine> lines = Verdict(c);
    for (const VerdictLine& line : lines) details += line.Detail;
    for (size_t i = 0; i < lines.size(); ++i) {
        const VerdictLine& line = lines[i];
        if (line.Detail && !inList) html += "<ul class=\"differing-entries\">\n";
        if (!line.Detail && inList) html += details > kOpenEntries ? "</ul></details>\n" : "</ul>\n";
        inList = line.Detail;
        if (line.Detail && listed++ == kOpenEntries && details > kOpenEntries)
            html += "</ul>\n<details class=\"more\"><summary>The other " + Number(details - kOpenEntries) +
                    " entries (open to see them)</summary><ul class=\"differing-entries\">\n";
        if (line.Detail) html += "<li>" + Escape(line.Text) + "</li>\n";
        else if (line.Warning) html += "<p class=\"warning\" role=\"alert\"><strong>" + Escape(line.Text) + "</strong></p>\n";
        // The input is what a merged page and its compare differ by.
        else html += (i == 0 ? "<p class=\"input\">" : "<p>") + Escape(line.Text) + "</p>\n";
    }
    if (inList) html += details > kOpenEntries ? "</ul></details>\n" : "</ul>\n";
    return html + "</section>\n";
}

}  // namespace

std::string ComparisonSections(const Comparison& c) {
    const std::string& before = c.BeforeSet.Folder;
    const std::string& after = c.AfterSet.Folder;
    std::string html = VerdictSection(c);
    if (c.Pcs == 0) {
        html += "<p class=\"empty\">No PC was graded";
        html += c.Refused == 0 ? ": the input held no descriptions." : ": every description was refused.";
        html += " There is nothing to chart.</p>\n";
        return html + RefusedTable(c);
    }
    html += TierSection("dx9", "DX9C level", c.Before.Dx9, c.After.Dx9, LevelsUpTo(kDx9Levels), before, after, c.Pcs);
    html += TierSection("dx11", "DX11 level", c.Before.Dx11, c.After.Dx11, LevelsUpTo(kDx11Levels), before, after, c.Pcs);
    html += TierSection("return", "Return code", c.Before.Return, c.After.Return,
                        std::vector<int>(std::begin(kReturnCodes), std::end(kReturnCodes)), before, after, c.Pcs);
    html += ReturnCodes(c.Before, c.After);
    html += HeatMap("dx9", "DX9C transitions", c.Dx9Transitions, kDx9Levels);
    html += HeatMap("dx11", "DX11 transitions", c.Dx11Transitions, kDx11Levels);
    html += MovedBoardsTable(c);
    html += MovedTable(c);
    return html + RefusedTable(c);
}

std::string ComparisonHtml(const Comparison& c) {
    return PageHead("vorn-fleet: what the override change does") + "<h1>What the override change does</h1>\n" +
           ComparisonSections(c) + "</body></html>\n";
}
