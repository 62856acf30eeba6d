// The JSON writer every JSON report of vorn-fleet writes with, and a string written as its
// bytes: the length given, so that the text may hold any byte, NUL included.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

typedef rapidjson::Writer<rapidjson::StringBuffer> JsonWriter;

inline void JsonString(JsonWriter& json, const std::string& text) {
    json.String(text.data(), (rapidjson::SizeType)text.size());
}
