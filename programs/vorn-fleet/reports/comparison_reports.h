// The renderings of a comparison: a table for a terminal, one JSON object, a self-contained
// page with charts, and its levels and moved boards as CSV.
#pragma once

#include <string>

#include "grading/levels.h"
#include "tallies/comparison.h"

std::string ComparisonText(const Comparison& comparison);
std::string ComparisonJson(const Comparison& comparison);
std::string ComparisonHtml(const Comparison& comparison);
std::string ComparisonCsv(const Comparison& comparison);
