/*
 * Reads machine profiles from text holding one JSON object per line, and writes a machine back as
 * such a line. ReadNextPc takes bounded lines from the stream, skips blank ones and gives the rest
 * to ParseJsonLine, which walks the members with simdjson, collects them in a JsonPc and builds
 * the machine from its values. A faulty line yields a reading that carries its own error, so the
 * caller can go on to the next line; a failed read ends the run. WriteJsonLine goes the other way,
 * from the machine's described values to text.
 */
#include "json_lines.h"

#include <cstdio>
#include <cstring>

#include <simdjson.h>

#include "field_values.h"
#include "json_pc.h"
#include "profile_values.h"

namespace {

std::string BadJson(simdjson::error_code error) { return std::string("bad JSON: ") + simdjson::error_message(error); }

// What the value is; a number comes as written, so that it reads exactly as the same digits
// in an INI profile would.
simdjson::error_code Classify(simdjson::ondemand::value& value, JsonType* type, std::string_view* text) {
    simdjson::ondemand::json_type json;
    if (simdjson::error_code error = value.type().get(json)) return error;
    *text = std::string_view();
    // Only strings and numbers fill the text. An object is left unconsumed, so that WalkLine can
    // still open it afterwards.
    switch (json) {
    case simdjson::ondemand::json_type::object:
        *type = JsonType::Object;
        return simdjson::SUCCESS;
    case simdjson::ondemand::json_type::string:
        *type = JsonType::String;
        return value.get_string().get(*text);
    // The raw token runs up to the next one, so "12 " before a closing brace is trimmed to "12".
    case simdjson::ondemand::json_type::number: {
        *type = JsonType::Number;
        *text = value.raw_json_token();
        while (!text->empty() && std::strchr(" \t\r\n", text->back()) != nullptr) text->remove_suffix(1);
        // raw_json_token does not check the number; get_double does, and takes an integer
        // past 64 bits too, which the field's range then refuses by name.
        double number;
        return value.get_double().get(number);
    }
    // Arrays, booleans and null are no error here: the type goes on to TakeJsonMember or
    // TakeJsonField.
    default:
        *type = JsonType::Other;
        return simdjson::SUCCESS;
    }
}

// The line's members handed to JsonPc. False with `*what` at the first fault.
bool WalkLine(simdjson::ondemand::document& document, JsonPc& pc, std::string* what) {
    simdjson::ondemand::object root;
    if (simdjson::error_code error = document.get_object().get(root))
        return (*what = error == simdjson::INCORRECT_TYPE ? "not a JSON object" : BadJson(error), false);
    for (auto member : root) {
        std::string_view name, text;
        JsonType type;
        simdjson::ondemand::value value;
        // simdjson reads forward on demand, so the key comes before its value, and each step runs
        // only if the one before succeeded.
        simdjson::error_code error = member.unescaped_key().get(name);
        if (!error) error = member.value().get(value);
        if (!error) error = Classify(value, &type, &text);
        if (error) return (*what = BadJson(error), false);
        if (!TakeJsonMember(pc, name, type, text)) return (*what = pc.What, false);
        // TakeJsonMember has already been given the section's name, so the fields that follow come
        // after their section.
        if (type != JsonType::Object) continue;
        simdjson::ondemand::object section;
        if ((error = value.get_object().get(section))) return (*what = BadJson(error), false);
        for (auto field : section) {
            simdjson::ondemand::value fieldValue;
            error = field.unescaped_key().get(name);
            if (!error) error = field.value().get(fieldValue);
            if (!error) error = Classify(fieldValue, &type, &text);
            if (error) return (*what = BadJson(error), false);
            if (!TakeJsonField(pc, name, type, text)) return (*what = pc.What, false);
        }
    }
    // The document has come to its end only when nothing follows the object.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        return (*what = "bad JSON: more after the object", false);
    return true;
}

std::string Named(const std::string& fileName, unsigned lineNumber) {
    return fileName + ":" + std::to_string(lineNumber);
}

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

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

void AppendValue(std::string& out, const FieldType& type, const FieldValue& value) {
    std::string text;
    bool written = WriteFieldValue(type, value, &text);
    // JSON has no hexadecimal numbers, so a field written in hex goes out as a quoted string.
    bool number = type.Kind == FieldKind::Signed || (type.Kind == FieldKind::Unsigned && !type.WrittenInHex);
    if (number) out += text;
    else AppendJsonString(out, written ? text : "");
}

}  // namespace

JsonLinesReader StartJsonLines(std::istream& stream, const std::string& name) {
    JsonLinesReader reader;
    reader.Lines = StartBoundedLines(stream, kMaxProfileBytes);
    reader.Name = name;
    return reader;
}

// True means that `*pc` was filled, with a machine or with an error; false means that no more
// lines will come.
bool ReadNextPc(JsonLinesReader& reader, PcReading* pc) {
    for (;;) {
        if (reader.Failed) return false;
        LineRead read = ReadBoundedLine(reader.Lines, &reader.Text);
        if (read == LineRead::End) return false;
        // Counted before the blank check, so that error positions match the lines of the stream.
        ++reader.Line;
        if (read == LineRead::Failed) {
            // Makes the next call return false, so a broken stream is reported once.
            reader.Failed = true;
            *pc = PcReading();
            pc->Error = ProfileError{reader.Name, reader.Line, "cannot read"};
            return true;
        }
        // Failed stays unset, so the next call reads on.
        if (read == LineRead::TooLong) {
            *pc = PcReading();
            pc->Error = ProfileError{reader.Name, reader.Line, "longer than 1 MiB"};
            return true;
        }
        if (IsBlankLine(reader.Text)) continue;
        *pc = ParseJsonLine(reader.Name, reader.Line, reader.Text);
        return true;
    }
}

PcReading ParseJsonLine(const std::string& fileName, unsigned lineNumber, const std::string& line) {
    PcReading reading;
    if (line.size() > kMaxProfileBytes) {
        reading.Error = ProfileError{fileName, lineNumber, "longer than 1 MiB"};
        return reading;
    }
    // One parser and one padded copy for every line of the thread: simdjson reads a little
    // past the end of its input, and its parser keeps its buffers for the next document.
    thread_local simdjson::ondemand::parser parser(kMaxProfileBytes);
    thread_local std::string padded;
    // Reserving first gives the spare capacity that iterate is told of. The document reads from
    // this buffer, so it must stay untouched until WalkLine is done.
    padded.reserve(line.size() + simdjson::SIMDJSON_PADDING);
    padded.assign(line);
    JsonPc pc;
    std::string what;
    simdjson::ondemand::document document;
    simdjson::error_code error = parser.iterate(padded.data(), padded.size(), padded.capacity()).get(document);
    if (error) what = BadJson(error);
    if (error || !WalkLine(document, pc, &what)) {
        reading.Error = ProfileError{fileName, lineNumber, what};
        return reading;
    }
    reading.Ok = true;
    reading.Id = pc.IdGiven ? pc.Id : Named(fileName, lineNumber);
    reading.Machine = BuildMachine(pc.Values);
    return reading;
}

std::string WriteJsonLine(const std::string& id, const sim::Machine& machine) {
    ProfileValues values = DescribeMachine(machine);
    std::string line = "{\"id\":";
    AppendJsonString(line, id);
    for (size_t s = 0; s < kProfileSectionCount; ++s) {
        // A section that is given but has no given fields is still written, as an empty object.
        if (!values.SectionGiven[s]) continue;
        line += ",\"" + std::string(kProfileSections[s].Name) + "\":{";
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
