// The renderings of a comparison: a table for a terminal, one JSON object, a self-contained
// page with charts, and its levels and moved boards as CSV.
#pragma once

#include <map>
#include <string>

#include "grading/levels.h"
#include "tallies/comparison.h"

// The PCs a distribution counts at `key`: 0 where it has none, as a report shows them.
template <typename Key>
unsigned long CountOf(const std::map<Key, unsigned long>& counts, Key key) {
    auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

std::string ComparisonText(const Comparison& comparison);
std::string ComparisonJson(const Comparison& comparison);
std::string ComparisonHtml(const Comparison& comparison);
// The page's sections, from the verdict on, without the page around them: what the console
// shows of a comparison, so that it is the saved page's rendering.
std::string ComparisonSections(const Comparison& comparison);
std::string ComparisonCsv(const Comparison& comparison);
