// The first thing a comparison's text and page say: how many PCs change tier, which way, on
// which boards, and with which files, in sentences both write alike.
#pragma once

#include <string>
#include <vector>

#include "tallies/comparison.h"

// One sentence of the verdict, UTF-8 and unescaped; a warning is one an operator must not miss
// (PCs that were not graded).
struct VerdictLine {
    std::string Text;
    bool Warning = false;
    bool Detail = false;  // one of a list under the sentence before it (the differing entries)
};

std::vector<VerdictLine> Verdict(const Comparison& comparison);

