// The reports vorn-fleet compare --json writes (docs/formats.md), read back into the
// comparisons they were written from, so that the reports of shards can be added up. A report
// is outside input: each is held to what compare can write, and one that is not is refused.
#pragma once

#include <cstddef>
#include <string>

#include "comparison.h"

// The longest report line read (some 100,000 moved PCs with their lines), and the most JSON
// values it may hold, which bounds the memory its parsing takes.
const size_t kMaxReportBytes = 64u << 20;
const size_t kMaxReportValues = 8u << 20;

// `line`, one report without its line break, as its comparison; false with `what` set to what
// is wrong with it, naming the field ("before.dx9: ..."). The line is parsed in place, so its
// bytes are changed.
bool ParseReport(std::string& line, Comparison* report, std::string* what);
