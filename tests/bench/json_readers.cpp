// The JSON libraries a population reader could use, measured on the same work: a generated
// population of PCs in JSON Lines, each line parsed and its members made into a machine by
// the same JsonPc and BuildMachine the profiles library uses. Not a test; scripts/bench-json
// builds it without sanitizers and runs it.
//   json_readers EXAMPLES_DIR [PCS [CANDIDATE]]   (CANDIDATE: one of the names below; none: only the
//                                                  population's size)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/reader.h>
#include <simdjson.h>

#include "json_lines.h"
#include "json_pc.h"
#include "ini_profile.h"
#include "pc_values.h"

namespace {

// Every example profile, each copy a little different so that no two lines are the same.
std::vector<std::string> Population(const std::string& examples, size_t count) {
    std::vector<machine::Machine> models;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() != ".ini") continue;
        ProfileReading reading = ReadProfile(entry.path().string());
        if (reading.Ok) models.push_back(reading.Machine);
    }
    std::vector<std::string> lines;
    for (size_t i = 0; i < count && !models.empty(); ++i) {
        machine::Machine machine = models[i % models.size()];
        machine.D3D9.DeviceId = (DWORD)(i & 0xFFFF);
        machine.Kernel.TotalPhysBytes += i << 20;
        char id[32];
        std::snprintf(id, sizeof id, "pc-%06zu", i);
        lines.push_back(WriteJsonLine(id, machine));
    }
    return lines;
}

// What every candidate ends with, as ParseJsonLine does: the PC with its id and machine.
bool Finish(JsonPc& pc) {
    PcReading reading;
    reading.Ok = true;
    reading.Id = pc.IdGiven ? pc.Id : "pcs.jsonl:1";
    reading.Machine = BuildMachine(pc.Values);
    return reading.Ok;
}

// A PC of the line, or false; what the library walks is handed to JsonPc.
using LineReader = std::function<bool(const std::string& line, JsonPc& pc)>;

// rapidjson is the profiles library's own: its reader of one line.
bool WithRapidjson(const std::string& line, JsonPc&) { return ParseJsonLine("pcs.jsonl", 1, line).Ok; }

struct NlohmannEvents : nlohmann::json_sax<nlohmann::json> {
    explicit NlohmannEvents(JsonPc& pc) : Pc(pc) {}
    JsonPc& Pc;
    int Depth = 0;
    std::string Name;

    bool Take(JsonType type, std::string_view text) {
        if (Depth == 0) return false;
        return Depth == 1 ? TakeJsonMember(Pc, Name, type, text) : TakeJsonField(Pc, Name, type, text);
    }
    bool null() override { return Take(JsonType::Other, ""); }
    bool boolean(bool) override { return Take(JsonType::Other, ""); }
    bool number_integer(number_integer_t value) override { return Take(JsonType::Number, std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Take(JsonType::Number, std::to_string(value)); }
    bool number_float(number_float_t, const string_t& text) override { return Take(JsonType::Number, text); }
    bool string(string_t& text) override { return Take(JsonType::String, text); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        if (Depth != 0 && !Take(JsonType::Object, "")) return false;
        ++Depth;
        return true;
    }
    bool key(string_t& text) override {
        Name = text;
        return true;
    }
    bool end_object() override {
        --Depth;
        return true;
    }
    bool start_array(std::size_t) override { return Take(JsonType::Other, ""); }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

bool WithNlohmann(const std::string& line, JsonPc& pc) {
    NlohmannEvents events(pc);
    return nlohmann::json::sax_parse(line, &events) && Finish(pc);
}

simdjson::ondemand::parser simdjsonParser(kMaxProfileBytes);
std::string simdjsonPadded;

JsonType SimdjsonType(simdjson::ondemand::value& value, std::string_view* text) {
    simdjson::ondemand::json_type type;
    if (value.type().get(type)) return JsonType::Other;
    if (type == simdjson::ondemand::json_type::object) return JsonType::Object;
    if (type == simdjson::ondemand::json_type::string)
        return value.get_string().get(*text) ? JsonType::Other : JsonType::String;
    if (type == simdjson::ondemand::json_type::number) {
        // raw_json_token does not check the number; get_number does. One past 64 bits is
        // still a number, which the field's range then refuses by name.
        *text = value.raw_json_token();
        while (!text->empty() && (text->back() == ' ' || text->back() == '\t')) text->remove_suffix(1);
        simdjson::ondemand::number number;
        simdjson::error_code error = value.get_number().get(number);
        return error == simdjson::SUCCESS || error == simdjson::NUMBER_OUT_OF_RANGE ? JsonType::Number : JsonType::Other;
    }
    return JsonType::Other;
}

bool WithSimdjson(const std::string& line, JsonPc& pc) {
    simdjsonPadded.reserve(line.size() + simdjson::SIMDJSON_PADDING);
    simdjsonPadded.assign(line);
    simdjson::ondemand::document document;
    if (simdjsonParser.iterate(simdjsonPadded.data(), simdjsonPadded.size(), simdjsonPadded.capacity()).get(document))
        return false;
    simdjson::ondemand::object root;
    if (document.get_object().get(root)) return false;
    for (auto member : root) {
        std::string_view name, text;
        if (member.unescaped_key().get(name)) return false;
        std::string memberName(name);
        simdjson::ondemand::value value;
        if (member.value().get(value)) return false;
        JsonType type = SimdjsonType(value, &text);
        if (!TakeJsonMember(pc, memberName, type, text)) return false;
        if (type != JsonType::Object) continue;
        simdjson::ondemand::object section;
        if (value.get_object().get(section)) return false;
        for (auto field : section) {
            std::string_view key;
            if (field.unescaped_key().get(key)) return false;
            std::string keyName(key);
            simdjson::ondemand::value fieldValue;
            if (field.value().get(fieldValue)) return false;
            JsonType fieldType = SimdjsonType(fieldValue, &text);
            if (!TakeJsonField(pc, keyName, fieldType, text)) return false;
        }
    }
    // Anything after the root object: the document has not come to its end.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) return false;
    return Finish(pc);
}

// The libraries' own share: the line parsed and walked, nothing made of it.
// Parsed in place in a copy of the line, as the profiles library parses it.
bool RapidjsonParseOnly(const std::string& line, JsonPc&) {
    static std::string copy;
    copy.assign(line);
    rapidjson::InsituStringStream stream(&copy[0]);
    rapidjson::Reader reader;
    rapidjson::BaseReaderHandler<> ignore;
    const unsigned flags =
        rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;
    return !reader.Parse<flags>(stream, ignore).IsError();
}

bool NlohmannParseOnly(const std::string& line, JsonPc&) { return nlohmann::json::accept(line); }

bool SimdjsonParseOnly(const std::string& line, JsonPc&) {
    simdjsonPadded.reserve(line.size() + simdjson::SIMDJSON_PADDING);
    simdjsonPadded.assign(line);
    simdjson::ondemand::document document;
    if (simdjsonParser.iterate(simdjsonPadded.data(), simdjsonPadded.size(), simdjsonPadded.capacity()).get(document))
        return false;
    simdjson::ondemand::object root;
    if (document.get_object().get(root)) return false;
    for (auto member : root) {
        std::string_view name, text;
        simdjson::ondemand::value value;
        if (member.unescaped_key().get(name) || member.value().get(value)) return false;
        if (SimdjsonType(value, &text) != JsonType::Object) continue;
        simdjson::ondemand::object section;
        if (value.get_object().get(section)) return false;
        for (auto field : section) {
            simdjson::ondemand::value fieldValue;
            if (field.unescaped_key().get(name) || field.value().get(fieldValue)) return false;
            SimdjsonType(fieldValue, &text);
        }
    }
    return true;
}

double PcsPerSecond(const std::vector<std::string>& lines, const LineReader& read, size_t* good) {
    auto start = std::chrono::steady_clock::now();
    *good = 0;
    for (const std::string& line : lines) {
        JsonPc pc;
        if (read(line, pc)) ++*good;
    }
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return (double)lines.size() / seconds.count();
}

double StreamPcsPerSecond(const std::vector<std::string>& lines, size_t* good) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    std::istringstream stream(text);
    auto start = std::chrono::steady_clock::now();
    JsonLinesReader reader = StartJsonLines(stream, "pcs.jsonl");
    PcReading pc;
    *good = 0;
    while (ReadNextPc(reader, &pc))
        if (pc.Ok) ++*good;
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return (double)lines.size() / seconds.count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: json_readers EXAMPLES_DIR [PCS [CANDIDATE]]\n");
        return 2;
    }
    size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
    std::string only = argc > 3 ? argv[3] : "";
    std::vector<std::string> lines = Population(argv[1], count);
    size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size() + 1;
    std::printf("%zu PCs, %zu bytes of JSON Lines (%zu a line)\n", lines.size(), bytes,
                bytes / std::max<size_t>(1, lines.size()));
    struct Candidate {
        const char* Name;
        LineReader Read;
    };
    // ReadNextPc: the profiles library's own reader, lines split from a stream.
    const Candidate candidates[] = {
        {"rapidjson", WithRapidjson},
        {"nlohmann-json", WithNlohmann},
        {"simdjson", WithSimdjson},
        {"rapidjson-parse-only", RapidjsonParseOnly},
        {"nlohmann-json-parse-only", NlohmannParseOnly},
        {"simdjson-parse-only", SimdjsonParseOnly},
        {"ReadNextPc", nullptr},
    };
    // Each candidate best of three: the first round warms the caches and the allocator.
    for (const Candidate& candidate : candidates) {
        if (!only.empty() && only != candidate.Name) continue;
        double best = 0;
        size_t good = 0;
        for (int round = 0; round < 3; ++round)
            best = std::max(best, candidate.Read ? PcsPerSecond(lines, candidate.Read, &good)
                                                 : StreamPcsPerSecond(lines, &good));
        std::printf("%-26s %10.0f PCs/s  (%zu of %zu read)\n", candidate.Name, best, good, lines.size());
        std::fflush(stdout);
    }
    return 0;
}
