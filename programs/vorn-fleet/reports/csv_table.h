// Tables as CSV that spreadsheets open: RFC 4180 (comma-separated, CRLF line ends, a field
// quoted when it holds a comma, a quote, CR or LF, its quotes doubled), in UTF-8 after a byte
// order mark, by which Excel tells UTF-8 from the ANSI code page it otherwise assumes; other
// spreadsheets take the mark as UTF-8's too.
#pragma once

#include <string>
#include <vector>

// What a CSV file starts with, before its header row.
extern const char kCsvStart[];

// The fields as one row, its line end included. A text that a spreadsheet would take for a
// formula (it starts with =, +, -, @, a tab or a CR, and is no number) gets a leading ' so that
// it shows as the text it is.
std::string CsvRow(const std::vector<std::string>& fields);

// A share in percent for a CSV field, "12.346": three decimals, so that a spreadsheet sums the
// shares of a small board to what it is, and a share is never written in a locale's comma.
std::string CsvShare(unsigned long count, unsigned long total);
