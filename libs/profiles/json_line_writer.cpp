// The JSON Lines writer, apart from the reader so that programs that only write lines (such
// as vornlv.exe on Windows) need no JSON library.
#include "json_lines.h"

#include <cstdio>

#include "value_text.h"
#include "pc_values.h"

namespace {

void AppendValue(std::string& out, const FieldType& type, const FieldValue& value) {
    std::string text;
    bool written = WriteFieldValue(type, value, &text);
    // JSON has no hexadecimal numbers, so those fields go out as strings, like words and texts. A
    // text keeps its INI form, any quotes included, because the reader passes it through the same
    // ReadFieldValue. One with no INI form becomes an empty string.
    bool number = type.Kind == FieldKind::Signed || (type.Kind == FieldKind::Unsigned && !type.WrittenInHex);
    if (number) out += text;
    else AppendJsonString(out, written ? text : "");
}

std::string WriteLine(const std::string* id, const machine::Machine& machine) {
    ProfileValues values = DescribeMachine(machine);
    std::string line = "{";
    if (id != nullptr) {
        line += "\"id\":";
        AppendJsonString(line, *id);
    }
    for (size_t s = 0; s < kProfileSectionCount; ++s) {
        if (!values.SectionGiven[s]) continue;
        line += std::string(line.size() > 1 ? "," : "") + "\"" + kProfileSections[s].Name + "\":{";
        bool first = true;
        for (size_t f = 0; f < kProfileFieldCount; ++f) {
            if (kProfileFields[f].Section != s || !values.FieldGiven[f]) continue;
            line += std::string(first ? "" : ",") + "\"" + kProfileFields[f].Key + "\":";
            AppendValue(line, kProfileFields[f].Type, values.Fields[f]);
            first = false;
        }
        line += "}";
    }
    return line + "}";
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if ((unsigned char)c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", (unsigned)(unsigned char)c);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string WriteJsonLine(const std::string& id, const machine::Machine& machine) { return WriteLine(&id, machine); }

std::string WriteJsonLineWithoutId(const machine::Machine& machine) { return WriteLine(nullptr, machine); }
