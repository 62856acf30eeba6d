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

const char kPageStyle[] =
    "body { font-family: sans-serif; margin: 2em; color: #222; max-width: 100%; }\n"
    ".pair { display: flex; gap: 3em; flex-wrap: wrap; }\n"
    "figure.chart { margin: 0; }\n"
    "figcaption { font-weight: bold; margin-bottom: 0.5em; overflow-wrap: anywhere; }\n"
    "figure[data-set=before] rect.bar { fill: #7a8fa8; }\n"
    "figure[data-set=after] rect.bar { fill: #2f6db5; }\n"
    "svg text { font-size: 11px; text-anchor: middle; }\n"
    "svg text.count { fill: #555; }\n"
    "svg text.tick { text-anchor: end; fill: #777; }\n"
    "svg text.change.up { fill: #1e823c; }\n"
    "svg text.change.down { fill: #be2828; }\n"
    "svg text.change.same { fill: #999; }\n"
    "svg line.grid { stroke: #e4e4e4; }\n"
    "p.legend { color: #555; font-size: 0.9em; }\n"
    "table { border-collapse: collapse; }\n"
    "td, th { border: 1px solid #ccc; padding: 0.25em 0.6em; text-align: right; }\n"
    "table.heat td { min-width: 3em; }\n"
    "td.same { background: #eee; }\n"
    "table.moved, table.refused, table.boards { width: 100%; }\n"
    "td.id, td.meaning, td.message, td.lines, td.name, td.says { text-align: left; overflow-wrap: anywhere; }\n"
    "td.list { text-align: left; }\n"
    "td.id { width: 25%; }\n"
    "td.board { font-family: monospace; white-space: nowrap; }\n"
    "table.moved th, table.refused th, table.boards th, th.meaning { text-align: left; }\n"
    "svg.levels rect { fill: #2f6db5; }\n"
    "svg.levels line { stroke: #999; }\n"
    "pre { margin: 0; font-size: 12px; white-space: pre-wrap; overflow-wrap: anywhere; }\n"
    "p.empty { font-size: 1.2em; }\n"
    "p.sets { overflow-wrap: anywhere; }\n"
    "details.more summary { cursor: pointer; font-weight: bold; margin: 0.75em 0; }\n";

