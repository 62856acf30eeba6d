// Reads a JSON Lines stream of machine profiles with rapidjson, one bounded line at a time.
#include "json_lines.h"

#include <cstdint>
#include <cstring>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "value_text.h"
#include "json_pc.h"
#include "pc_values.h"

namespace {

// rapidjson's events for one line, handed to JsonPc. The line is parsed in place, so every
// name and value points into it and nothing is copied for a member; numbers come as
// written, so that a JSON number reads exactly as the same digits in an INI profile would.
struct LineEvents {
    JsonPc& Pc;
    int Depth;              // 1: in the line's object; 2: in a section's object
    std::string_view Name;  // the member whose value comes next
    bool Refused;           // JsonPc refused a member: Pc.What tells why

    bool Take(JsonType type, const char* text, size_t length) {
        if (Depth == 0) {
            Pc.What = "not a JSON object";
            Refused = true;
        } else {
            std::string_view value(text, length);
            Refused = Depth == 1 ? !TakeJsonMember(Pc, Name, type, value) : !TakeJsonField(Pc, Name, type, value);
        }
        return !Refused;
    }

    bool Null() { return Take(JsonType::Other, "", 0); }
    bool Bool(bool) { return Take(JsonType::Other, "", 0); }
    // Never called: kParseNumbersAsStringsFlag hands every number to RawNumber.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return Take(JsonType::Number, text, length); }
    bool String(const char* text, rapidjson::SizeType length, bool) { return Take(JsonType::String, text, length); }
    bool StartObject() {
        if (Depth != 0 && !Take(JsonType::Object, "", 0)) return false;
        ++Depth;
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        Name = std::string_view(text, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        --Depth;
        return true;
    }
    // An array is no section and no value, wherever it stands: refused at once, so that no
    // nesting goes deeper than a section's values.
    bool StartArray() { return Take(JsonType::Other, "", 0); }
    bool EndArray(rapidjson::SizeType) { return true; }
};

// A line as nearly every exporter writes one: an object of section objects whose values are
// strings without escapes and whole numbers, in ASCII. Walked here with the same events in the
// same order as rapidjson's, which takes a good third of a line's reading; at anything else
// the walk gives up, and rapidjson reads the line again from the start, so that every line
// not of this shape reads and is refused exactly as rapidjson has it.
class PlainLine {
  public:
    enum Walk { Read, Refused, NotPlain };

    explicit PlainLine(const std::string& line) : at_(line.data()), end_(line.data() + line.size()) {}

    Walk Walked(LineEvents& events) {
        SkipBlanks();
        if (!Take('{')) return NotPlain;
        events.StartObject();
        Walk walk = Members(events, [&](std::string_view name) {
            events.Key(name.data(), (rapidjson::SizeType)name.size(), false);
            if (!Take('{')) return Value(events);
            if (!events.StartObject()) return Refused;
            return Members(events, [&](std::string_view key) {
                events.Key(key.data(), (rapidjson::SizeType)key.size(), false);
                return Value(events);
            });
        });
        if (walk != Read) return walk;
        SkipBlanks();
        return at_ == end_ ? Read : NotPlain;
    }

  private:
    void SkipBlanks() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
    }

    bool Take(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }

    bool String(std::string_view* text) {
        if (!Take('"')) return false;
        const char* start = at_;
        for (; at_ != end_ && *at_ != '"'; ++at_)
            if (*at_ == '\\' || (unsigned char)*at_ < 0x20) return false;
        if (at_ == end_) return false;
        *text = std::string_view(start, (size_t)(at_++ - start));
        return true;
    }

    // A whole number as rapidjson takes it apart; a fraction, an exponent or more digits than
    // 64 bits hold are left to it.
    bool Number(std::string_view* text) {
        const char* start = at_;
        Take('-');
        const char* digits = at_;
        // A leading zero is a number of its own, as in JSON.
        if (!Take('0'))
            while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
        if (at_ == digits || at_ - digits > 19) return false;
        if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) return false;
        *text = std::string_view(start, (size_t)(at_ - start));
        return true;
    }

    // The value after a name: an object has been taken already.
    Walk Value(LineEvents& events) {
        std::string_view text;
        if (at_ != end_ && *at_ == '"') {
            if (!String(&text)) return NotPlain;
            return events.String(text.data(), (rapidjson::SizeType)text.size(), false) ? Read : Refused;
        }
        if (!Number(&text)) return NotPlain;
        return events.RawNumber(text.data(), (rapidjson::SizeType)text.size(), false) ? Read : Refused;
    }

    Walk Closed(LineEvents& events) {
        events.EndObject(0);
        return Read;
    }

    // The members of an object whose "{" has been taken, each name handed to `member`, which
    // walks its value; and the "}".
    template <typename Member>
    Walk Members(LineEvents& events, const Member& member) {
        SkipBlanks();
        if (Take('}')) return Closed(events);
        for (;;) {
            std::string_view name;
            if (!String(&name)) return NotPlain;
            SkipBlanks();
            if (!Take(':')) return NotPlain;
            SkipBlanks();
            Walk walk = member(name);
            if (walk != Read) return walk;
            SkipBlanks();
            if (Take('}')) return Closed(events);
            if (!Take(',')) return NotPlain;
            SkipBlanks();
        }
    }

    const char* at_;
    const char* end_;
};

const unsigned kAsciiParseFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
const unsigned kParseFlags = kAsciiParseFlags | rapidjson::kParseValidateEncodingFlag;

// ASCII is valid UTF-8 whatever it holds, and rapidjson reads it alike with or without
// checking the encoding; the check is a good part of parsing a line, and most lines are ASCII.
bool IsAscii(const std::string& text) {
    // Four bytes at a time: the 32-bit build has no vector instructions to do it for us.
    uint32_t high = 0;
    size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        uint32_t word;
        std::memcpy(&word, text.data() + i, 4);
        high |= word;
    }
    for (; i < text.size(); ++i) high |= (unsigned char)text[i];
    return (high & 0x80808080u) == 0;
}

std::string Named(const std::string& fileName, unsigned lineNumber) {
    return fileName + ":" + std::to_string(lineNumber);
}

PcReading Described(const std::string& fileName, unsigned lineNumber, const JsonPc& pc) {
    PcReading reading;
    reading.Ok = true;
    reading.Id = pc.IdGiven ? pc.Id : Named(fileName, lineNumber);
    reading.Machine = BuildMachine(pc.Values);
    return reading;
}

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

JsonLinesReader StartJsonLines(std::istream& stream, const std::string& name) {
    JsonLinesReader reader;
    reader.Lines = StartBoundedLines(stream, kMaxProfileBytes);
    reader.Name = name;
    return reader;
}

LineRead ReadNextJsonLine(JsonLinesReader& reader) {
    for (;;) {
        if (reader.Failed) return LineRead::End;
        LineRead read = ReadBoundedLine(reader.Lines, &reader.Text);
        if (read == LineRead::End) return read;
        ++reader.Line;
        // A UTF-8 byte order mark, as Windows editors start a file with, is no part of the PC.
        if (reader.Line == 1 && read == LineRead::Line && reader.Text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            reader.Text.erase(0, 3);
        reader.Failed = read == LineRead::Failed;
        if (read != LineRead::Line || !IsBlankLine(reader.Text)) return read;
    }
}

bool ReadNextPc(JsonLinesReader& reader, PcReading* pc) {
    LineRead read = ReadNextJsonLine(reader);
    if (read == LineRead::End) return false;
    if (read == LineRead::Line) {
        *pc = ParseJsonLine(reader.Name, reader.Line, reader.Text);
        return true;
    }
    *pc = PcReading();
    pc->Error = ProfileError{reader.Name, reader.Line, read == LineRead::Failed ? "cannot read" : "longer than 1 MiB"};
    return true;
}

PcReading ParseJsonLine(const std::string& fileName, unsigned lineNumber, const std::string& line) {
    PcReading reading;
    auto refuse = [&](const std::string& what) {
        reading.Error = ProfileError{fileName, lineNumber, what};
        return reading;
    };
    if (line.size() > kMaxProfileBytes) return refuse("longer than 1 MiB");
    // Parsed in place, a NUL byte would end the input there and hide what follows.
    if (std::memchr(line.data(), '\0', line.size()) != nullptr) return refuse("bad JSON: a NUL byte");
    bool ascii = IsAscii(line);
    JsonPc pc;
    LineEvents events{pc, 0, std::string_view(), false};
    PlainLine::Walk walk = ascii ? PlainLine(line).Walked(events) : PlainLine::NotPlain;
    if (walk == PlainLine::Refused) return refuse(pc.What);
    if (walk == PlainLine::Read) return Described(fileName, lineNumber, pc);
    pc = JsonPc();
    events.Depth = 0;
    events.Refused = false;
    // One copy for every line of the thread, since parsing in place writes into it.
    thread_local std::string copy;
    copy.assign(line);
    rapidjson::InsituStringStream stream(&copy[0]);
    rapidjson::Reader reader;
    rapidjson::ParseResult result =
        ascii ? reader.Parse<kAsciiParseFlags>(stream, events) : reader.Parse<kParseFlags>(stream, events);
    if (events.Refused) return refuse(pc.What);
    // rapidjson names a raw control character in a string an invalid escape or encoding.
    size_t at = result.Offset();
    if (result.IsError() && at < line.size() && (unsigned char)line[at] < 0x20 &&
        (result.Code() == rapidjson::kParseErrorStringEscapeInvalid ||
         result.Code() == rapidjson::kParseErrorStringInvalidEncoding))
        return refuse("bad JSON: control character in a string (at byte " + std::to_string(at + 1) + ")");
    if (result.IsError())
        return refuse(std::string("bad JSON: ") + rapidjson::GetParseError_En(result.Code()) + " (at byte " +
                      std::to_string(result.Offset() + 1) + ")");
    return Described(fileName, lineNumber, pc);
}
