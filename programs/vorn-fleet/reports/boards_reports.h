// The renderings of what the boards of a population get (vorn-fleet boards): a table for a
// terminal, one JSON object, and a self-contained page.
#pragma once

#include <string>

#include "tallies/board_tally.h"

struct BoardsView {
    size_t Top = 10;        // the boards of the table and of the list without an entry
    bool TopGiven = false;  // the JSON lists only the Top boards too
    bool English = false;   // the routes' commentary lines in English
};

std::string BoardsText(const BoardsTally& tally, const BoardsView& view);
std::string BoardsJson(const BoardsTally& tally, const BoardsView& view);
std::string BoardsHtml(const BoardsTally& tally, const BoardsView& view);
