// The three renderings of a comparison: a table for a terminal, one JSON object, and a
// self-contained page with charts.
#pragma once

#include <string>

#include "comparison.h"

// The levels each tier can have and the codes a call can return, so that every report shows
// the same rows, zeros included.
const unsigned kDx9Levels = 11;   // 0 to 10
const unsigned kDx11Levels = 10;  // 0 to 9
const int kReturnCodes[] = {0, 1, 3};

std::string ComparisonText(const Comparison& comparison, const std::string& before, const std::string& after);
std::string ComparisonJson(const Comparison& comparison, const std::string& before, const std::string& after);
std::string ComparisonHtml(const Comparison& comparison, const std::string& before, const std::string& after);
