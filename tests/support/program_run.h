// Running the built programs as a user does, in a scratch folder of the test's own, for the
// tests of every host tool.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

namespace fs = std::filesystem;

struct ProgramOutcome {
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

inline void WriteAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A word for the shell, whatever it holds.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The example PCs' profiles, in the order of their names.
inline std::vector<fs::path> ExampleProfiles(const fs::path& sourceDir) {
    std::vector<fs::path> examples;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir / "examples" / "pcs"))
        if (entry.path().extension() == ".ini") examples.push_back(entry.path());
    std::sort(examples.begin(), examples.end());
    return examples;
}

// A folder made for one test and removed with everything in it afterwards. Empty() is true
// when it could not be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Empty() const { return path_.empty(); }
    const fs::path& Path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

    // Runs a shell command line with `input` on its standard input; its output is kept in
    // the folder until the next run.
    ProgramOutcome Shell(const std::string& command, const std::string& input = "") const {
        WriteAll(path_ / "stdin", input);
        std::string line = command + " <" + Quoted((path_ / "stdin").string()) + " >" +
                           Quoted((path_ / "stdout").string()) + " 2>" + Quoted((path_ / "stderr").string());
        int status = std::system(line.c_str());
        ProgramOutcome outcome;
        outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.Out = ReadAll(path_ / "stdout");
        outcome.Err = ReadAll(path_ / "stderr");
        return outcome;
    }

private:
    fs::path path_;
};

}  // namespace test_support
