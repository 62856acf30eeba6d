// The helpers every text report and page of vorn-fleet formats with, and the pages' style sheet.
#include "reports/report_format.h"

#include <cstdarg>
#include <cstdio>

#include "text_encoding.h"

std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

double Share(unsigned long count, unsigned long total) { return total == 0 ? 0.0 : 100.0 * count / total; }

std::string PcCount(const std::string& figure, unsigned long count) { return figure + (count == 1 ? " PC" : " PCs"); }

std::string Number(unsigned long value) {
    std::string digits = std::to_string(value), grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string ShortName(const std::string& name, size_t bytes) {
    std::string shown = EscapeControlCharacters(name);
    if (shown.size() <= bytes) return shown;
    size_t cut = bytes - 3;
    while (cut > 0 && ((unsigned char)shown[cut] & 0xC0) == 0x80) --cut;
    return shown.substr(0, cut) + "...";
}

std::string Escape(const std::string& text) {
    std::string escaped;
    for (char c : EscapeControlCharacters(text)) {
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

// Blue and orange are told apart by each common kind of colour blindness, and every change also
// carries a glyph, so colour is never the only cue. Words break at spaces only (a word longer
// than its column breaks rather than widen the page); wide tables scroll inside themselves, so
// that the page fits a phone. On paper, a heading stays with what follows it, a row is never
// split and a table's header repeats on each page.
static const char kPageStyle[] =
    "body { font-family: sans-serif; margin: 2em; color: #222; max-width: 100%; }\n"
    "@media (max-width: 600px) { body { margin: 0.6em; } }\n"
    ".pair { display: flex; gap: 3em; flex-wrap: wrap; }\n"
    "figure.chart { margin: 0; max-width: 100%; }\n"
    "figure.chart svg { max-width: 100%; height: auto; }\n"
    "figcaption { font-weight: bold; margin-bottom: 0.5em; overflow-wrap: break-word; }\n"
    "figure[data-set=before] rect.bar { fill: #7a8fa8; }\n"
    "figure[data-set=after] rect.bar { fill: #2f6db5; }\n"
    "svg text { font-size: 11px; text-anchor: middle; }\n"
    "svg text.count { fill: #555; }\n"
    "svg text.tick { text-anchor: end; fill: #666; }\n"
    "svg text.change { fill: #333; }\n"
    "svg line.grid { stroke: #e4e4e4; }\n"
    "p.legend { color: #555; font-size: 0.9em; }\n"
    "h1, h2, p.sets, p.summary, p.legend, p.empty { overflow-wrap: break-word; }\n"
    // The verdict names folders and SHA-256s, runs of characters without a space that a
    // phone's width cannot hold whole.
    "#verdict p, #verdict li { overflow-wrap: anywhere; }\n"
    "#verdict p { margin: 0.4em 0; }\n"
    "p.warning { border-left: 4px solid #b35900; padding-left: 0.5em; }\n"
    "div.wide { max-width: 100%; overflow-x: auto; }\n"
    "table { border-collapse: collapse; }\n"
    "td, th { border: 1px solid #ccc; padding: 0.25em 0.6em; text-align: right; }\n"
    "table.heat td { min-width: 3em; white-space: nowrap; }\n"
    "td.same { background: #eee; }\n"
    "td.rise1 { background: #dbe9f6; } td.rise2 { background: #a9cbe8; } td.rise3 { background: #5b9bd5; }\n"
    "td.rise4 { background: #2b6cb0; color: #fff; } td.rise5 { background: #08306b; color: #fff; }\n"
    "td.fall1 { background: #fde3c8; } td.fall2 { background: #fdbb84; } td.fall3 { background: #f08c3c; }\n"
    "td.fall4 { background: #a63f03; color: #fff; } td.fall5 { background: #5a2200; color: #fff; }\n"
    "table.key td { min-width: 2em; }\n"
    // The change chart: a zero line between two halves, the bars growing away from it.
    "figure.change { margin: 0 0 1.5em 0; max-width: 46em; }\n"
    "table.change { width: 100%; }\n"
    // Every column as narrow as its text, the bars taking what is left.
    "table.change td, table.change th { white-space: nowrap; width: 1%; }\n"
    "table.change th.bars, table.change td.bars { width: auto; min-width: 4em; }\n"
    "@media (max-width: 600px) { table.change td, table.change th { padding: 0.2em 0.3em; } }\n"
    "table.change th.bars { text-align: center; white-space: normal; }\n"
    "table.change th.bars span.fewer { float: left; } table.change th.bars span.more { float: right; }\n"
    "div.axis { display: flex; height: 1em; }\n"
    "div.axis div { flex: 1 1 0; display: flex; }\n"
    "div.axis div.fall { justify-content: flex-end; border-right: 1px solid #333; }\n"
    "span.bar { display: block; height: 100%; print-color-adjust: exact; -webkit-print-color-adjust: exact; }\n"
    "div.fall span.bar { background: #a63f03; } div.rise span.bar { background: #2b6cb0; }\n"
    "table.moved, table.refused, table.boards { width: 100%; }\n"
    "td.id, td.meaning, td.message, td.lines, td.name, td.says { text-align: left; overflow-wrap: break-word; }\n"
    "td.list { text-align: left; white-space: nowrap; }\n"
    "td.moves { white-space: nowrap; }\n"
    // A route's name is one word joined by hyphens, which a narrow column would break at them.
    "table.routes td.name { white-space: nowrap; }\n"
    "td.id { width: 25%; }\n"
    "td.board { font-family: monospace; white-space: nowrap; }\n"
    "table.moved th, table.refused th, table.boards th, th.meaning { text-align: left; }\n"
    "svg.levels rect { fill: #2f6db5; }\n"
    "svg.levels line { stroke: #999; }\n"
    "span.tallest { color: #555; font-size: 0.85em; }\n"
    "pre { margin: 0; font-size: 12px; white-space: pre-wrap; overflow-wrap: break-word; }\n"
    "p.empty { font-size: 1.2em; }\n"
    "details.more summary { cursor: pointer; font-weight: bold; margin: 0.75em 0; }\n"
    "@media print {\n"
    "  body { margin: 0; }\n"
    "  h1, h2, figcaption, p.legend, details.more summary { break-after: avoid; }\n"
    "  tr, figure.chart, figure.change, table.key { break-inside: avoid; }\n"
    "  thead { display: table-header-group; }\n"
    "  div.wide { overflow: visible; }\n"
    "  table { font-size: 9pt; } table.boards { font-size: 7.5pt; }\n"
    "  td, th { padding: 0.15em 0.3em; }\n"
    "  td.name, td.says, td.lines, td.id { overflow-wrap: anywhere; }\n"
    "  td.list { white-space: normal; }\n"
    "}\n";

std::string PageStyle() { return kPageStyle; }

std::string PageHead(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           Escape(title) + "</title>\n<style>\n" + kPageStyle + "</style></head><body>\n";
}

std::string Wide(const std::string& table) { return "<div class=\"wide\">" + table + "</div>\n"; }

std::string FoldedTable(size_t rows, const std::string& header, const std::function<std::string(size_t)>& row) {
    std::string html = header;
    for (size_t i = 0; i < rows; ++i) {
        if (i == kOpenRows)
            html += "</table></div>\n<details class=\"more\"><summary>The other " + Number(rows - kOpenRows) +
                    " boards (open to see them)</summary>\n" + header;
        html += row(i);
    }
    return html + (rows > kOpenRows ? "</table></div></details>\n" : "</table></div>\n");
}

std::string HowManyShown(size_t boards) {
    if (boards <= kOpenRows) return "All " + Number(boards) + (boards == 1 ? " board." : " boards.");
    return "All " + Number(boards) + " boards: the first " + Number(kOpenRows) + " here, the other " +
           Number(boards - kOpenRows) + " folded below them.";
}
