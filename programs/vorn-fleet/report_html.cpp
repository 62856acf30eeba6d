// One page, no scripts and nothing from elsewhere: the charts are inline SVG, so the page
// shows the same offline, in a mail, or archived with the run.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "reports.h"

namespace {

// Bars are scaled to this, so the baseline lies at this y and the labels go in the kLabelHeight
// below it.
const int kChartHeight = 200;  // pixels for the tallest bar of a tier
const int kBarWidth = 28;
const int kBarGap = 8;
const int kLabelHeight = 36;

// Each character is replaced once, in a single pass, so the ampersand of an entity just added is
// not escaped again. Both kinds of quote are covered, which makes the result fit for attribute
// values as well as text.
std::string Escape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string Number(unsigned long value) { return std::to_string(value); }

// Looks up with find because the map is const and a level no PC has may be absent, which counts as
// 0. Key is deduced from both arguments, so the map's key type and the key's must be the same.
template <typename Key>
unsigned long CountOf(const std::map<Key, unsigned long>& counts, Key key) {
    auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

// One bar per entry of `keys`, in that order, zeros included; a count whose key is not listed is
// not drawn. `tier` and `set` go into attributes as they are, so they must be plain literals,
// while `caption` is escaped.
template <typename Key>
std::string BarChart(const char* tier, const char* set, const std::string& caption,
                     const std::map<Key, unsigned long>& counts, const std::vector<Key>& keys, unsigned long tallest,
                     unsigned long total) {
    // A gap before each bar and one after the last: 11 levels give 11 * 36 + 8 = 404 pixels.
    int width = (int)keys.size() * (kBarWidth + kBarGap) + kBarGap;
    std::string svg = "<figure class=\"chart\" data-tier=\"" + std::string(tier) + "\" data-set=\"" + set +
                      "\"><figcaption>" + Escape(caption) + "</figcaption>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(width) + "\" height=\"" + std::to_string(kChartHeight + kLabelHeight) + "\">\n";
    int x = kBarGap;
    for (Key key : keys) {
        unsigned long count = CountOf(counts, key);
        // With no PCs in either set `tallest` is 0, and the test avoids dividing by it. A count of
        // 50 beside a tallest of 200 gives 50 pixels; 1 beside 1000 rounds to no bar at all, but
        // its number still stands below.
        int height = tallest == 0 ? 0 : (int)std::lround((double)count * kChartHeight / (double)tallest);
        char share[32];
        std::snprintf(share, sizeof share, "%.1f%%", total == 0 ? 0.0 : 100.0 * count / total);
        // SVG's y grows downwards, so a bar starts at the chart's height less its own and ends on
        // the baseline: 50 pixels high, it starts at y 150.
        svg += "<rect class=\"bar\" data-level=\"" + std::to_string(key) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
               std::to_string(kChartHeight - height) + "\" width=\"" + std::to_string(kBarWidth) + "\" height=\"" +
               std::to_string(height) + "\"><title>level " + std::to_string(key) + ": " + Number(count) + " PCs (" +
               share + ")</title></rect>\n";
        // The x is the middle of the bar, which works because kStyle anchors the text at its
        // middle. The baselines of the two labels, 14 and 30 below the bars, stay within
        // kLabelHeight.
        svg += "<text class=\"level\" x=\"" + std::to_string(x + kBarWidth / 2) + "\" y=\"" +
               std::to_string(kChartHeight + 14) + "\">" + std::to_string(key) + "</text>";
        svg += "<text class=\"count\" x=\"" + std::to_string(x + kBarWidth / 2) + "\" y=\"" +
               std::to_string(kChartHeight + 30) + "\">" + Number(count) + "</text>\n";
        x += kBarWidth + kBarGap;
    }
    return svg + "</svg></figure>\n";
}

template <typename Key>
std::string TierSection(const char* tier, const char* title, const std::map<Key, unsigned long>& before,
                        const std::map<Key, unsigned long>& after, const std::vector<Key>& keys,
                        const std::string& beforeName, const std::string& afterName, unsigned long total) {
    // One maximum over both sets, so that before and after are drawn to the same scale and their
    // bars can be compared by eye.
    unsigned long tallest = 0;
    for (Key key : keys) tallest = std::max({tallest, CountOf(before, key), CountOf(after, key)});
    return "<section class=\"tier\" id=\"tier-" + std::string(tier) + "\"><h2>" + title + "</h2><div class=\"pair\">\n" +
           BarChart(tier, "before", "Before: " + beforeName, before, keys, tallest, total) +
           BarChart(tier, "after", "After: " + afterName, after, keys, tallest, total) + "</div></section>\n";
}

// `moves` is keyed by the level before and the level after; rows are the first, columns the
// second. Pairs with a level of `levels` or more get no cell.
std::string HeatMap(const char* tier, const char* title,
                    const std::map<std::pair<unsigned, unsigned>, unsigned long>& moves, unsigned levels) {
    std::string html = "<section class=\"transitions\" id=\"moves-" + std::string(tier) + "\"><h2>" + title + "</h2>\n";
    if (moves.empty()) return html + "<p>No PC changes its level.</p></section>\n";
    unsigned long most = 0;
    // The strongest colour belongs to this table's largest count, so shades do not compare between
    // two tables.
    for (const auto& move : moves) most = std::max(most, move.second);
    html += "<table class=\"heat\"><tr><th>before \\ after</th>";
    for (unsigned level = 0; level < levels; ++level) html += "<th>" + std::to_string(level) + "</th>";
    html += "</tr>\n";
    for (unsigned from = 0; from < levels; ++from) {
        html += "<tr><th>" + std::to_string(from) + "</th>";
        for (unsigned to = 0; to < levels; ++to) {
            auto found = moves.find({from, to});
            // The diagonal is no move, so it is greyed without a look at what was found.
            if (from == to) {
                html += "<td class=\"same\"></td>";
            } else if (found == moves.end()) {
                html += "<td></td>";
            } else {
                // The square root keeps a few moved PCs visible beside many.
                double strength = 0.15 + 0.85 * std::sqrt((double)found->second / (double)most);
                // The longest text, with the red and 1.00, is 35 characters and fits. As for the
                // strength, 4 moved PCs where the most is 100 get 0.15 + 0.85 * 0.2 = 0.32; a
                // linear scale would give 0.184.
                char style[64];
                std::snprintf(style, sizeof style, "background: rgba(%s, %.2f)", to > from ? "30, 130, 60" : "190, 40, 40",
                              strength);
                html += "<td style=\"" + std::string(style) + "\">" + Number(found->second) + "</td>";
            }
        }
        html += "</tr>\n";
    }
    return html + "</table><p class=\"legend\">Green: the level rises; red: it falls.</p></section>\n";
}

// The order, return code, DX9C, DX11, must match the second header row in MovedTable, which uses
// this for both the before and the after columns.
std::string LevelsCell(const Levels& levels) {
    return "<td>" + std::to_string(levels.Return) + "</td><td>" + std::to_string(levels.Dx9) + "</td><td>" +
           std::to_string(levels.Dx11) + "</td>";
}

std::string MovedTable(const Comparison& c) {
    std::string html = "<section id=\"moved\"><h2>Moved PCs</h2>\n";
    if (c.FirstMoved.empty()) return html + "<p>None.</p></section>\n";
    // Two different numbers: the rows listed here and all the PCs that moved, as the list can be
    // shorter.
    html += "<p>The first " + std::to_string(c.FirstMoved.size()) + " of " + Number(c.Moved) + ".</p>\n";
    html += "<table class=\"moved\"><tr><th rowspan=\"2\">PC</th><th colspan=\"3\">before</th><th colspan=\"3\">after</th>"
            "<th rowspan=\"2\">commentary lines that differ</th></tr><tr><th>return</th><th>DX9C</th><th>DX11</th>"
            "<th>return</th><th>DX9C</th><th>DX11</th></tr>\n";
    for (const MovedPc& pc : c.FirstMoved) {
        html += "<tr><td>" + Escape(pc.Id) + "</td>" + LevelsCell(pc.Before) + LevelsCell(pc.After) + "<td><pre>";
        // The line breaks show because the cell's text is inside a pre element.
        for (const std::string& line : pc.DifferingLines) html += Escape(line) + "\n";
        html += "</pre></td></tr>\n";
    }
    return html + "</table></section>\n";
}

// `count` itself is left out: 3 gives 0, 1, 2.
std::vector<unsigned> LevelsUpTo(unsigned count) {
    std::vector<unsigned> levels;
    for (unsigned level = 0; level < count; ++level) levels.push_back(level);
    return levels;
}

// The selectors rely on the class names and the data-set values that the functions above write, so
// a change to one side needs the other.
const char kStyle[] =
    "body { font-family: sans-serif; margin: 2em; color: #222; }\n"
    ".pair { display: flex; gap: 3em; flex-wrap: wrap; }\n"
    "figure.chart { margin: 0; }\n"
    "figcaption { font-weight: bold; margin-bottom: 0.5em; }\n"
    "figure[data-set=before] rect.bar { fill: #7a8fa8; }\n"
    "figure[data-set=after] rect.bar { fill: #2f6db5; }\n"
    "svg text { font-size: 11px; text-anchor: middle; }\n"
    "svg text.count { fill: #555; }\n"
    "table { border-collapse: collapse; }\n"
    "td, th { border: 1px solid #ccc; padding: 0.25em 0.6em; text-align: right; }\n"
    "table.heat td { min-width: 3em; }\n"
    "td.same { background: #eee; }\n"
    "table.moved td:first-child, table.moved pre { text-align: left; }\n"
    "pre { margin: 0; font-size: 12px; }\n";

}  // namespace

// Builds the whole page in memory and writes nothing itself. The folder names go in unescaped
// here, because BarChart escapes them within its captions.
std::string ComparisonHtml(const Comparison& c) {
    const std::string& before = c.BeforeSet.Folder;
    const std::string& after = c.AfterSet.Folder;
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
                       "<title>vorn-fleet: what the override change does</title>\n<style>\n";
    html += kStyle;
    html += "</style></head><body>\n<h1>What the override change does</h1>\n";
    html += "<p class=\"summary\">" + Number(c.Pcs) + " PCs graded, " + Number(c.Refused) + " refused; " +
            Number(c.Moved) + " moved. DX9C: " + Number(c.Dx9Up) + " up, " + Number(c.Dx9Down) + " down; DX11: " +
            Number(c.Dx11Up) + " up, " + Number(c.Dx11Down) + " down.</p>\n";
    // The graded PCs are the total for both sets, so shares before and after have the same base.
    html += TierSection("dx9", "DX9C level", c.Before.Dx9, c.After.Dx9, LevelsUpTo(kDx9Levels), before, after, c.Pcs);
    html += TierSection("dx11", "DX11 level", c.Before.Dx11, c.After.Dx11, LevelsUpTo(kDx11Levels), before, after, c.Pcs);
    // Return codes are int keys, unlike the unsigned levels, hence a vector of int for the
    // template to match.
    html += TierSection("return", "Return code", c.Before.Return, c.After.Return,
                        std::vector<int>(std::begin(kReturnCodes), std::end(kReturnCodes)), before, after, c.Pcs);
    html += HeatMap("dx9", "DX9C transitions", c.Dx9Transitions, kDx9Levels);
    html += HeatMap("dx11", "DX11 transitions", c.Dx11Transitions, kDx11Levels);
    html += MovedTable(c);
    return html + "</body></html>\n";
}
