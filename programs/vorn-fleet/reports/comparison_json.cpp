// A comparison as one JSON object on one line (docs/formats.md), which merge reads back.
#include "reports/comparison_reports.h"
#include "reports/json_writer.h"

namespace {

// Walks `keys` rather than the map, so each expected key is written in the order given, with 0
// where the map has no entry. A key that is in the map but not in `keys` is left out. With keys 0,
// 1, 2 and counts {1: 4} the object is {"0":0,"1":4,"2":0}.
template <typename Key>
void Counts(JsonWriter& json, const char* name, const std::map<Key, unsigned long>& counts, const std::vector<Key>& keys) {
    json.Key(name);
    json.StartObject();
    for (Key key : keys) {
        auto found = counts.find(key);
        // A JSON member name must be a string, so the number is turned into text; this string
        // stands in the name position and the count after it is its value.
        JsonString(json, std::to_string(key));
        json.Uint64(found == counts.end() ? 0 : found->second);
    }
    json.EndObject();
}

// `count` is exclusive: 3 gives 0, 1, 2, and 0 gives an empty list.
std::vector<unsigned> LevelsUpTo(unsigned count) {
    std::vector<unsigned> levels;
    for (unsigned level = 0; level < count; ++level) levels.push_back(level);
    return levels;
}

// Called once for each side with the same fixed key lists, so "before" and "after" have the same
// count members in the same order, however few PCs either side has at a level.
void DistributionObject(JsonWriter& json, const char* name, const OverrideRecord& set, const Distribution& d) {
    json.Key(name);
    json.StartObject();
    json.Key("overrides");
    JsonString(json, set.Folder);
    json.Key("files");
    json.StartObject();
    // Each pair becomes one member: the file's name, then the digest that the verdict prints as
    // its SHA-256. The two strings must stay in this order, since the first is taken as the name.
    for (const auto& file : set.Files) {
        JsonString(json, file.first);
        JsonString(json, file.second);
    }
    json.EndObject();
    Counts(json, "return", d.Return, std::vector<int>(std::begin(kReturnCodes), std::end(kReturnCodes)));
    Counts(json, "dx9", d.Dx9, LevelsUpTo(kDx9Levels));
    Counts(json, "dx11", d.Dx11, LevelsUpTo(kDx11Levels));
    json.EndObject();
}

// A pair of levels can't be a JSON name, so each move is an object in an array: {5, 7} with 12 PCs
// becomes {"from":5,"to":7,"pcs":12}. The map's order sorts them by `from`, then `to`. Unlike
// Counts, a pair without PCs isn't filled in, and an empty map gives [].
void TransitionList(JsonWriter& json, const char* name,
                    const std::map<std::pair<unsigned, unsigned>, unsigned long>& moves) {
    json.Key(name);
    json.StartArray();
    for (const auto& move : moves) {
        json.StartObject();
        json.Key("from");
        json.Uint(move.first.first);
        json.Key("to");
        json.Uint(move.first.second);
        json.Key("pcs");
        json.Uint64(move.second);
        json.EndObject();
    }
    json.EndArray();
}

// A board's PCI vendor and device ID, as merge reads them back.
void BoardId(JsonWriter& json, const BoardKey& board) {
    // Writes members only, so the caller must already have opened the object and must close it
    // afterwards.
    json.Key("vendor");
    JsonString(json, HexId(board.Vendor));
    json.Key("device");
    JsonString(json, HexId(board.Device));
}

// Every graded board's PCs, by ID: what a board's share moved is of, and what merge adds up.
void GradedBoardList(JsonWriter& json, const Comparison& c) {
    json.Key("gradedBoards");
    json.StartArray();
    for (const auto& board : c.BoardPcs) {
        json.StartObject();
        BoardId(json, board.first);
        json.Key("pcs");
        json.Uint64(board.second);
        json.EndObject();
    }
    json.EndArray();
}

// Every moved board, by PCs, then by ID.
void MovedBoardList(JsonWriter& json, const Comparison& c) {
    json.Key("movedBoards");
    json.StartArray();
    // The list isn't cut at ListLimit, as the terminal's table is: each board the call returns is
    // written.
    for (const auto& board : MovedBoardsByPcs(c)) {
        json.StartObject();
        BoardId(json, board.first);
        json.Key("name");
        JsonString(json, board.second->Name);
        json.Key("pcs");
        json.Uint64(board.second->Pcs);
        // Has the same shape as the top-level "transitions" object, but counts this board alone.
        json.Key("transitions");
        json.StartObject();
        TransitionList(json, "dx9", board.second->Dx9Transitions);
        TransitionList(json, "dx11", board.second->Dx11Transitions);
        json.EndObject();
        json.EndObject();
    }
    json.EndArray();
}

void LevelsObject(JsonWriter& json, const char* name, const Levels& levels) {
    json.Key(name);
    json.StartObject();
    json.Key("return");
    json.Int(levels.Return);
    json.Key("dx9");
    json.Uint(levels.Dx9);
    json.Key("dx11");
    json.Uint(levels.Dx11);
    json.EndObject();
}

// The outer name is the direction and the inner ones the tiers. Both counts have the same type, so
// swapping them at a call would compile and put each under the wrong tier.
void UpDown(JsonWriter& json, const char* name, unsigned long dx9, unsigned long dx11) {
    json.Key(name);
    json.StartObject();
    json.Key("dx9");
    json.Uint64(dx9);
    json.Key("dx11");
    json.Uint64(dx11);
    json.EndObject();
}

// A side's value of a differing entry, or null where its file holds no such key.
void EntryValue(JsonWriter& json, const char* name, bool has, const std::string& value) {
    json.Key(name);
    // `has` decides, not the text: a key that is present with an empty value is written as "",
    // which stays distinct from null.
    if (has) JsonString(json, value);
    else json.Null();
}

// "count" is the full number of differing entries, while "entries" may hold only the first of
// them. A reader has to compare the two to know whether the list was cut.
void DifferingEntryList(JsonWriter& json, const Comparison& c) {
    json.Key("differingEntries");
    json.StartObject();
    json.Key("count");
    json.Uint64(c.Differing);
    json.Key("entries");
    json.StartArray();
    for (const DifferingEntry& entry : c.DifferingEntries) {
        json.StartObject();
        json.Key("file");
        JsonString(json, entry.File);
        json.Key("section");
        JsonString(json, entry.Section);
        json.Key("key");
        JsonString(json, entry.Key);
        EntryValue(json, "before", entry.HasBefore, entry.Before);
        EntryValue(json, "after", entry.HasAfter, entry.After);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

}  // namespace

// Streams straight into the buffer in one pass, so each Start call needs its End call at the right
// depth. The helpers that take a name write that name and one complete value, and can be called
// wherever a member may stand in an open object.
std::string ComparisonJson(const Comparison& c) {
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    json.StartObject();
    json.Key("shards");
    json.Uint64(c.Shards);
    json.Key("pcs");
    json.Uint64(c.Pcs);
    json.Key("refused");
    json.Uint64(c.Refused);
    json.Key("moved");
    json.Uint64(c.Moved);
    UpDown(json, "up", c.Dx9Up, c.Dx11Up);
    UpDown(json, "down", c.Dx9Down, c.Dx11Down);
    DistributionObject(json, "before", c.BeforeSet, c.Before);
    DistributionObject(json, "after", c.AfterSet, c.After);
    DifferingEntryList(json, c);
    json.Key("transitions");
    json.StartObject();
    TransitionList(json, "dx9", c.Dx9Transitions);
    TransitionList(json, "dx11", c.Dx11Transitions);
    json.EndObject();
    GradedBoardList(json, c);
    MovedBoardList(json, c);
    // The limit goes out beside the lists. "moved" and "refused" above are whole counts, which may
    // exceed the lengths of "movedPcs" and "refusedPcs".
    json.Key("list");
    json.Uint64(c.ListLimit);
    json.Key("movedPcs");
    json.StartArray();
    for (const MovedPc& pc : c.FirstMoved) {
        json.StartObject();
        json.Key("id");
        JsonString(json, pc.Id);
        LevelsObject(json, "before", pc.Before);
        LevelsObject(json, "after", pc.After);
        json.Key("lines");
        json.StartArray();
        for (const std::string& line : pc.DifferingLines) JsonString(json, line);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.Key("refusedPcs");
    json.StartArray();
    for (const RefusedPc& pc : c.FirstRefused) {
        json.StartObject();
        json.Key("id");
        JsonString(json, pc.Id);
        json.Key("message");
        JsonString(json, pc.Message);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    // JSON strings hold line breaks only in escaped form, so this newline is the one that ends the
    // object's line.
    return std::string(buffer.GetString()) + "\n";
}
