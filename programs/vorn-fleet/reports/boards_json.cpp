// What the boards get as one JSON object on one line (docs/formats.md).
#include "reports/boards_reports.h"
#include "reports/json_writer.h"

namespace {

// Writes the tally of the boards as a single JSON object through one JsonWriter that the helpers
// share, so the order of the calls is the order of the output. A helper that takes a name writes
// the key and then its complete value, and every object or array is ended by the function that
// started it. BoardsJson writes the population's totals first, then an array filled by
// BoardJsonObject.
void Count(JsonWriter& json, const char* name, unsigned long count) {
    json.Key(name);
    json.Uint64(count);
}

// Every level of the tier, zeros included, as compare writes them.
void Levels(JsonWriter& json, const char* name, const TierTally& tier, unsigned levels) {
    json.Key(name);
    json.StartObject();
    for (unsigned level = 0; level < levels; ++level) {
        // JSON keys are strings, so the level is written as text: the first is "0", the last
        // `levels` - 1.
        JsonString(json, std::to_string(level));
        json.Uint64(tier.Levels[level]);
    }
    json.EndObject();
}

// The routes of a tier in the order of the table; with `all`, those no PC took too.
void Routes(JsonWriter& json, const char* name, Tier which, const TierTally& tier, bool all) {
    json.Key(name);
    json.StartObject();
    for (GraphicsRouteName route : RoutesOf(which)) {
        // BoardsJson passes true, so the totals have the same keys for any population;
        // BoardJsonObject passes false, which keeps the object of a board with few routes short.
        if (!all && tier.Routes[route] == 0) continue;
        JsonString(json, RouteLabel(route));
        json.Uint64(tier.Routes[route]);
    }
    json.EndObject();
}

void Limited(JsonWriter& json, const char* name, const TierTally& tier) {
    json.Key(name);
    json.StartObject();
    Count(json, "graphics", tier.Limited[LimitedByGraphics]);
    Count(json, "system", tier.Limited[LimitedBySystem]);
    Count(json, "both", tier.Limited[LimitedByBoth]);
    json.EndObject();
}

}  // namespace

// Writes no key of its own, so the writer must stand where a value may come: in an array, as in
// BoardsJson, or after a key.
void BoardJsonObject(JsonWriter& json, const BoardKey& key, const BoardTally& board) {
    json.StartObject();
    json.Key("vendor");
    JsonString(json, HexId(key.Vendor));
    json.Key("device");
    JsonString(json, HexId(key.Device));
    json.Key("name");
    JsonString(json, board.Name);
    Count(json, "pcs", board.Pcs);
    Levels(json, "dx9", board.Dx9, kDx9Levels);
    Levels(json, "dx11", board.Dx11, kDx11Levels);
    json.Key("routes");
    json.StartObject();
    Routes(json, "dx9", TierDx9, board.Dx9, false);
    Routes(json, "dx11", TierDx11, board.Dx11, false);
    json.EndObject();
    Count(json, "gateFailed", board.Dx11.GateFailed);
    json.Key("overrides");
    json.StartObject();
    // Keyed by the value the entry gave, with the PCs that got it. At the top level the same key,
    // "overrides", holds the folder instead.
    for (const auto& value : board.Overrides) {
        JsonString(json, std::to_string(value.first));
        json.Uint64(value.second);
    }
    json.EndObject();
    Count(json, "defaults", board.Defaults);
    json.Key("limitedBy");
    json.StartObject();
    Limited(json, "dx9", board.Dx9);
    Limited(json, "dx11", board.Dx11);
    json.EndObject();
    json.EndObject();
}

std::string BoardsJson(const BoardsTally& t) {
    // The writer keeps a reference to the buffer, so the buffer is declared first and outlives it.
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    json.StartObject();
    json.Key("overrides");
    JsonString(json, t.Folder);
    Count(json, "pcs", t.Pcs);
    Count(json, "refused", t.Refused);
    Count(json, "defaults", t.Defaults);
    Count(json, "boardCount", t.Boards.size());
    json.Key("routes");
    json.StartObject();
    Routes(json, "dx9", TierDx9, t.Dx9, true);
    Routes(json, "dx11", TierDx11, t.Dx11, true);
    json.EndObject();
    Count(json, "gateFailed", t.Dx11.GateFailed);
    json.Key("boards");
    json.StartArray();
    for (const auto& board : BoardsByPcs(t)) BoardJsonObject(json, board.first, *board.second);
    json.EndArray();
    json.EndObject();
    // Read only after the last EndObject, when the text is a complete document; the newline ends
    // the one line.
    return std::string(buffer.GetString()) + "\n";
}
