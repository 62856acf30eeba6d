// The three renderings of a comparison: a table for a terminal, one JSON object, and a
// self-contained page with charts.
#pragma once

#include <string>

#include "grading/levels.h"
#include "tallies/comparison.h"

std::string ComparisonText(const Comparison& comparison);
std::string ComparisonJson(const Comparison& comparison);
std::string ComparisonHtml(const Comparison& comparison);
