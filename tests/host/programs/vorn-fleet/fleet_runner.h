// Runs the built programs of the fleet tools the way a user does, in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace fleet_test {

namespace fs = std::filesystem;

using test_support::Quoted;
using test_support::ReadAll;
using test_support::WriteAll;
typedef test_support::ProgramOutcome Outcome;

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::vector<std::string> Examples() {
    std::vector<std::string> examples;
    for (const fs::path& example : test_support::ExampleProfiles(VORN_SOURCE_DIR)) examples.push_back(example.string());
    return examples;
}

inline std::string Join(const std::vector<std::string>& paths) {
    std::string joined;
    for (const std::string& path : paths) joined += (joined.empty() ? "" : " ") + Quoted(path);
    return joined;
}

class FleetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.Empty());
        fs::create_directory(Folder("none"));
    }

    fs::path Folder(const std::string& name) const { return scratch_ / name; }

    Outcome Shell(const std::string& command, const std::string& input = "") const {
        return scratch_.Shell(command, input);
    }

    Outcome Fleet(const std::string& arguments, const std::string& input = "") const {
        return Shell(Quoted(VORN_FLEET_PROGRAM) + " " + arguments, input);
    }

    // The folder "after": an override set that moves some of the examples. It lifts the GTX 285
    // to the legacy formula, an Intel board and an AMD board without GINF, and caps the 8 GB
    // band lower.
    void WriteAfterSet() const {
        fs::create_directory(Folder("after"));
        WriteAll(Folder("after") / "evalPerformance.ini", "[legacyNV]\n05e3=1\n[8086]\n0416=9\n[1002]\n6738=9\n");
        WriteAll(Folder("after") / "Tolkgameset.ini", "[BV]\n8gmax=3\n");
    }

    // A population of PCS made from the examples, one JSON line each.
    std::string Population(int pcs) const {
        Outcome population = Shell(Quoted(VORN_POPULATION_PROGRAM) + " " + std::to_string(pcs) + " 5 " + Join(Examples()));
        EXPECT_EQ(population.ExitCode, 0) << population.Err;
        return population.Out;
    }

    test_support::ScratchFolder scratch_{"vorn-fleet-test"};
};


inline rapidjson::Document ParseJson(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// CSV as a spreadsheet reads it (RFC 4180): rows of fields, a quoted field's doubled quotes
// one, its commas and line ends its own; after the UTF-8 byte order mark the file starts with,
// and with every row ended by CRLF. A header row first.
inline std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    size_t i = 3;
    while (i < text.size()) {
        std::vector<std::string> row(1);
        for (;;) {
            if (i < text.size() && text[i] == '"') {
                for (++i; i < text.size() && !(text[i] == '"' && text.compare(i, 2, "\"\"") != 0); ++i)
                    row.back() += text[text[i] == '"' ? i++ : i];
                ++i;
            }
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') row.back() += text[i++];
            if (i < text.size() && text[i] == ',') {
                row.emplace_back();
                ++i;
                continue;
            }
            EXPECT_EQ(text.compare(i, 2, "\r\n"), 0) << "a row not ended by CRLF at " << i;
            i += 2;
            break;
        }
        EXPECT_TRUE(rows.empty() || row.size() == rows[0].size()) << "a row of " << row.size() << " fields";
        rows.push_back(row);
    }
    return rows;
}

// The rows of a CSV table after its header, each by its header's names.
inline std::vector<std::map<std::string, std::string>> CsvRecords(const std::string& text) {
    std::vector<std::vector<std::string>> rows = ParseCsv(text);
    std::vector<std::map<std::string, std::string>> records;
    for (size_t r = 1; r < rows.size(); ++r) {
        records.emplace_back();
        for (size_t f = 0; f < rows[r].size() && f < rows[0].size(); ++f) records.back()[rows[0][f]] = rows[r][f];
    }
    return records;
}

}  // namespace fleet_test
