// The quoting of CSV fields, which every CSV report of vorn-fleet writes through.
#include "reports/csv_table.h"

#include "reports/report_format.h"

const char kCsvStart[] = "\xEF\xBB\xBF";

namespace {

std::string Field(const std::string& text) {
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
