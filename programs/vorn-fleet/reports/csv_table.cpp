// The quoting of CSV fields, which every CSV report of vorn-fleet writes through.
#include "reports/csv_table.h"

#include "reports/report_format.h"

const char kCsvStart[] = "\xEF\xBB\xBF";

namespace {

bool IsNumber(const std::string& text) {
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0, digits = 0, points = 0;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') ++digits;
        else if (text[i] == '.' && ++points == 1) continue;
        else return false;
    }
    return digits > 0;
}

// A board's name comes from the player's driver or the PCI ID database; a spreadsheet would
// run one that starts as a formula does, so such a text is kept as text by a leading quote.
std::string Inert(const std::string& text) {
    if (text.empty() || std::string("=+-@\t\r").find(text[0]) == std::string::npos || IsNumber(text)) return text;
    return "'" + text;
}

std::string Field(const std::string& raw) {
    std::string text = Inert(raw);
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

std::string CsvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) row += (i == 0 ? "" : ",") + Field(fields[i]);
    return row + "\r\n";
}

std::string CsvShare(unsigned long count, unsigned long total) { return Format("%.3f", Share(count, total)); }
