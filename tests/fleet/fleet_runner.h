// Runs the built programs of the fleet tools the way a user does, in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fleet_test {

namespace fs = std::filesystem;

// Runs a program through the shell and hands back its exit status and both output streams as
// strings, with helpers that quote arguments and write, read and parse what the programs exchange.
// Each FleetTest gets its own scratch folder, made before the test body and removed after it.
// Shell passes the standard streams through files there, reused by the next call, so runs must
// follow one another.
struct Outcome {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

inline std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteAll(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // a program is started on it.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped one and
    // opens them again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::vector<std::string> Examples() {
    std::vector<std::string> examples;
    for (const auto& entry : fs::directory_iterator(std::string(VORN_SOURCE_DIR) + "/examples"))
        if (entry.path().extension() == ".ini") examples.push_back(entry.path().string());
    // Directory order is unspecified; sorting keeps the argument order the same from run to run.
    std::sort(examples.begin(), examples.end());
    return examples;
}

class FleetTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vorn-fleet-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch_ = pattern;
        fs::create_directory(Folder("none"));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    fs::path Folder(const std::string& name) const { return scratch_ / name; }

    // Runs a shell command line; `input` goes to its standard input.
    Outcome Shell(const std::string& command, const std::string& input = "") const {
        WriteAll(scratch_ / "stdin", input);
        // The redirections come last, so in a line such as "cd x && program" they apply to program
        // alone.
        std::string line = command + " <" + Quoted((scratch_ / "stdin").string()) + " >" +
                           Quoted((scratch_ / "stdout").string()) + " 2>" + Quoted((scratch_ / "stderr").string());
        Outcome run;
        int status = std::system(line.c_str());
        // A shell ended by a signal, or one that system() could not create, gives -1.
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Out = ReadAll(scratch_ / "stdout");
        run.Err = ReadAll(scratch_ / "stderr");
        return run;
    }

    Outcome Fleet(const std::string& arguments, const std::string& input = "") const {
        return Shell(Quoted(VORN_FLEET_PROGRAM) + " " + arguments, input);
    }

    fs::path scratch_;
};

inline std::string Join(const std::vector<std::string>& paths) {
    std::string joined;
    for (const std::string& path : paths) joined += (joined.empty() ? "" : " ") + Quoted(path);
    return joined;
}

inline rapidjson::Document ParseJson(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    // A parse error fails the test without stopping it; the caller still gets the document.
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

}  // namespace fleet_test
