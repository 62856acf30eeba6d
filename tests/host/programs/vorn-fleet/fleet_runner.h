// Runs the built programs of the fleet tools the way a user does, in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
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

}  // namespace fleet_test
