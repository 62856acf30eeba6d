// The renderings of what the boards of a population get (vorn-fleet boards): a table for a
// terminal, one JSON object, a self-contained page, and every board as a row of CSV.
#pragma once

#include <string>

#include "reports/json_writer.h"
#include "tallies/board_tally.h"

struct BoardsView {
    size_t Top = 10;       // the boards of the text's table and of its list without an entry
    bool English = false;  // the routes' commentary lines in English
};

std::string BoardsText(const BoardsTally& tally, const BoardsView& view);
std::string BoardsJson(const BoardsTally& tally);
// One board's object of BoardsJson's list.
void BoardJsonObject(JsonWriter& json, const BoardKey& key, const BoardTally& board);
std::string BoardsHtml(const BoardsTally& tally, const BoardsView& view);
std::string BoardsCsv(const BoardsTally& tally);
