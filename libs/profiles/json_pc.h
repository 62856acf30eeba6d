// What the members of one JSON line make of a PC, whichever JSON library walks the line: the
// library hands over each member, this decides what it means. The names and values are
// those of the INI profile, so both formats read into the same ProfileValues.
#pragma once

#include <string>
#include <string_view>

#include "pc_values.h"

enum class JsonType { Object, String, Number, Other };

struct JsonPc {
    ProfileValues Values;
    bool IdGiven = false;
    std::string Id;
    int Section = -1;  // the section whose object is being walked
    std::string What;  // the first fault, once a call has returned false
};

// A member of the line's object: `text` holds a string's contents or a number as written.
// The members of an Object follow as fields, until the next member.
bool TakeJsonMember(JsonPc& pc, std::string_view name, JsonType type, std::string_view text);

// A member of the current section's object.
bool TakeJsonField(JsonPc& pc, std::string_view key, JsonType type, std::string_view text);
