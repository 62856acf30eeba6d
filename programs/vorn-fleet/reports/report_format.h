// What the text reports and the pages of vorn-fleet write alike.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// printf into a string (at most 511 bytes).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `count` of `total` in percent; 0 of nothing.
double Share(unsigned long count, unsigned long total);

// 1234567 as "1,234,567".
std::string Number(unsigned long value);
// "1 PC", "12 PCs": `figure` is `count` as the report writes it.
std::string PcCount(const std::string& figure, unsigned long count);

// A board's name for a line of text: its controls escaped, and cut between characters, with
// "..." in place of the rest, when it is longer than `bytes`.
std::string ShortName(const std::string& name, size_t bytes);

// A text for a page: its controls escaped as the text reports show them (\x1B), then &, <, >,
// " and ' as entities.
std::string Escape(const std::string& text);

// The style sheet every page shares, which the console's page also links, so that its views
// look as the saved pages do.
std::string PageStyle();

// The opening of a page of vorn-fleet up to its <body>: its title, sized to the device's width,
// and the style sheet every page shares.
std::string PageHead(const std::string& title);

// `table` in a box of its own that scrolls sideways when the table is wider than the window.
std::string Wide(const std::string& table);

// The boards a page's table shows open; the rest follow folded, so that a page of thousands of
// boards opens on its largest ones and still holds every board.
const size_t kOpenRows = 50;

// `rows` rows of a table opened by `header` (its box, the table and its head): the first
// kOpenRows open, the others in a fold that says how many it holds, under the same head.
std::string FoldedTable(size_t rows, const std::string& header, const std::function<std::string(size_t)>& row);

// What FoldedTable shows of `boards` boards: "All 12 boards." or "All 2,034 boards: the first 50
// here, the other 1,984 folded below them."
std::string HowManyShown(size_t boards);
