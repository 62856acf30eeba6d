// The JSON line grade writes for a graded PC, and the one for a refused PC.
#include "reports/grade_line.h"

#include "grading/board_key.h"
#include "reports/json_writer.h"
#include "text_encoding.h"

namespace {

void Member(JsonWriter& json, const char* name, unsigned value) {
    json.Key(name);
    json.Uint(value);
}

// Ids and messages echo the input; anything that is not UTF-8 is shown, not passed on raw.
std::string Printable(const std::string& text) { return IsValidUtf8(text) ? text : GbkToUtf8(text); }

// {"route": NAME[, "gate": "failed"][, "override": VALUE or "default"]}
void Route(JsonWriter& json, const char* tier, const GraphicsRoute& route) {
    json.Key(tier);
    json.StartObject();
    json.Key("route");
    json.String(GraphicsRouteText(route.Name));
    if (route.GateFailed) {
        json.Key("gate");
        json.String("failed");
    }
    if (route.ReadOverride) {
        json.Key("override");
        if (route.Entry == EntryMissing) json.String("default");
        else json.Uint(route.OverrideValue);
    }
    json.EndObject();
}

}  // namespace

std::string GradeLine(const std::string& id, const PcGrade& grade, bool withCommentary) {
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    const GradingResult& result = grade.Result;
    json.StartObject();
    json.Key("id");
    JsonString(json, Printable(id));
    // The board the reports count the PC under, so that a line can be joined to their tables.
    json.Key("board");
    JsonString(json, BoardLabel(BoardOf(result)));
    json.Key("return");
    json.Int(result.Return);
    Member(json, "dx9", result.Dx9Level);
    Member(json, "dx11", result.Dx11Level);
    json.Key("scores");
    json.StartObject();
    Member(json, "dx9Graphics", result.Dx9Graphics);
    Member(json, "dx9System", result.Dx9System);
    if (result.Dx11Graded) {
        Member(json, "dx11Graphics", result.Dx11Graphics);
        Member(json, "dx11System", result.Dx11System);
    }
    json.EndObject();
    json.Key("routes");
    json.StartObject();
    Route(json, "dx9", result.Dx9Route);
    if (result.Dx11Graded) Route(json, "dx11", result.Dx11Route);
    json.EndObject();
    if (withCommentary) {
        json.Key("commentary");
        JsonString(json, GbkToUtf8(grade.Commentary));
    }
    json.EndObject();
    return buffer.GetString();
}

std::string RefusedLine(const std::string& id, const std::string& error) {
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    json.StartObject();
    json.Key("id");
    JsonString(json, Printable(id));
    json.Key("error");
    JsonString(json, Printable(error));
    json.EndObject();
    return buffer.GetString();
}
