// The comparisons of a population's shards added up into the comparison of the whole, and
// what merge refuses of a report beyond what its reading refuses: other override files than
// the first report's, fewer moved PCs listed than the merge lists, more listed PCs than one
// report can hold.
#pragma once

#include <cstddef>
#include <string>

#include "tallies/comparison.h"

struct ComparisonMerge {
    Comparison Whole;
    std::string First;  // FILE:LINE of the first report, which the others must agree with
    size_t Kept = 0;    // the memory the PCs Whole lists take
};

// A merge that lists up to `listLimit` moved and refused PCs.
ComparisonMerge StartComparisonMerge(size_t listLimit);

// Adds the report `line` (one line of a report file, read at `where`, "FILE:LINE") to the
// whole; false with `why` set to "FILE:LINE: what is wrong" when it cannot be added. The
// line is parsed in place, so its bytes are changed.
bool AddReportLine(ComparisonMerge* merge, std::string& line, const std::string& where, std::string* why);
