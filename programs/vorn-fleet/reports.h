// The three renderings of a comparison: a table for a terminal, one JSON object, and a
// self-contained page with charts; and their writing, which compare and merge share.
#pragma once

#include <string>

#include "comparison.h"

// The levels each tier can have and the codes a call can return, so that every report shows
// the same rows, zeros included.
const unsigned kDx9Levels = 11;   // 0 to 10
const unsigned kDx11Levels = 10;  // 0 to 9
const int kReturnCodes[] = {0, 1, 3};

// The most moved PCs a report lists (--list).
const size_t kMaxListed = 100000;

std::string ComparisonText(const Comparison& comparison);
std::string ComparisonJson(const Comparison& comparison);
std::string ComparisonHtml(const Comparison& comparison);

// The text or, with `json`, the JSON report on standard output, and the page into `htmlFile`
// unless it is empty; with `htmlFile` "-", the page on standard output instead of the report. The exit status: 2 when a report could not be written, 1 when the
// comparison refused PCs (each said on standard error), else 0.
int WriteReports(const Comparison& comparison, bool json, const std::string& htmlFile);

