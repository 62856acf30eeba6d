// The commands the README and docs/ show, run as written in a scratch checkout (the convention
// is in docs/testing.md); those that cannot run here held to what their programs accept; and
// the rest of the documentation held to the tree: the tables of commands to the programs' usage,
// the layout to the folders, the paths and links to what they name.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "options.h"
#include "program_run.h"
#include "shown_commands.h"

namespace {

namespace fs = std::filesystem;
using namespace docs_check;
using test_support::ProgramOutcome;
using test_support::Quoted;
using test_support::ReadAll;
using test_support::ScratchFolder;

const fs::path kSource = VORN_SOURCE_DIR;

// The README, then the pages of docs/ in the order of their names; paths from the checkout.
std::vector<fs::path> Documents() {
    std::vector<fs::path> pages;
    for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "docs"))
        if (entry.path().extension() == ".md") pages.push_back(fs::path("docs") / entry.path().filename());
    // Directory iteration has no fixed order; sorting makes each run go through the pages, and
    // list its failures, in the same order.
    std::sort(pages.begin(), pages.end());
    pages.insert(pages.begin(), "README.md");
    return pages;
}

// What a checkout holds after scripts/build beside its sources (of which the commands read
// examples/), made of this build's programs.
struct ReleaseFile {
    std::string Path;
    std::string Built;
    // True for a program, which is symlinked into the checkout and whose --help the commands table
    // may be held to; false for a data file, which is copied.
    bool Program;
};
const ReleaseFile kReleaseFiles[] = {
    {"dist/host/vorn-sim", VORN_SIM_PROGRAM, true},
    {"dist/host/vorn-fleet", VORN_FLEET_PROGRAM, true},
    {"dist/host/vorn-explain", VORN_EXPLAIN_PROGRAM, true},
    {"dist/host/fleet-population", VORN_POPULATION_PROGRAM, true},
    {"build/tools/sample-overrides", SAMPLE_OVERRIDES_PROGRAM, true},
    {"dist/evalPerformance.sample.ini", VORN_SAMPLE_INI, false},
};

void LayCheckout(const fs::path& root) {
    for (const char* folder : {"examples"})
        fs::copy(kSource / folder, root / folder, fs::copy_options::recursive);
    for (const ReleaseFile& file : kReleaseFiles) {
        fs::create_directories((root / file.Path).parent_path());
        if (file.Program) fs::create_symlink(file.Built, root / file.Path);
        else fs::copy_file(file.Built, root / file.Path);
    }
}

// What a reader's commands may not touch: every entry of the checkout but build/ and dist/,
// which git ignores, each path ("examples/", "examples/pcs/a.ini") with what it holds (a file's
// bytes, a link's target).
std::map<std::string, std::string> TrackedPart(const fs::path& root) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::string path = fs::relative(it->path(), root).generic_string();
        if (it.depth() == 0 && (path == "build" || path == "dist")) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink()) entries[path] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory()) entries[path + "/"] = "";
        else entries[path] = ReadAll(it->path());
    }
    if (error) ADD_FAILURE() << root << ": " << error.message();
    return entries;
}

bool Under(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
}

// What the commands made, removed or changed there; of a folder made or removed, the folder
// alone ("without/ made").
std::vector<std::string> Changes(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    std::vector<std::string> changes;
    std::string made, gone;  // the last folder reported so
    for (const auto& [path, held] : after) {
        auto was = before.find(path);
        if (was == before.end()) {
            if (Under(path, made)) continue;
            changes.push_back(path + " made");
            if (path.back() == '/') made = path;
        } else if (was->second != held) {
            changes.push_back(path + " changed");
        }
    }
    for (const auto& [path, held] : before) {
        if (after.count(path) != 0 || Under(path, gone)) continue;
        changes.push_back(path + " removed");
        if (path.back() == '/') gone = path;
    }
    return changes;
}

// The commands that are not run here, by their first word: they build, run under Wine or on
// Windows, or run for minutes to hours.
enum class NotRun { No, Script, Vornlv, Build };

// Scripts are known by their prefix, the others by the exact word: "scripts/bench-fleet" is a
// Script, while "dist/host/vorn-sim" falls through to No. A program that is not recognised counts
// as one to run.
NotRun NotRunKind(const std::string& program) {
    if (program.rfind("scripts/", 0) == 0) return NotRun::Script;
    if (program == "vornlv.exe" || program == "dist/win32/vornlv.exe") return NotRun::Vornlv;
    if (program == "cmake" || program == "ctest") return NotRun::Build;
    return NotRun::No;
}

// A parallel command that sends its jobs to other machines runs them on this one: the machines
// after --sshlogin or -S become ":", GNU parallel's name for this machine.
std::string OnThisMachine(const std::string& command, const std::vector<std::vector<std::string>>& parts) {
    // Reads the first word of the first part, so the command must have at least one; the test's
    // skip of commands with nothing to run sees to that.
    if (parts[0][0] != "parallel") return command;
    // The machines must be a word of their own after the option: "parallel --sshlogin a,b -j 2"
    // becomes "parallel --sshlogin : -j 2". The blank before the option is matched too, so that
    // "-S" inside a longer word is left alone.
    static const std::regex machines("(\\s)(--sshlogin|-S)\\s+\\S+");
    return std::regex_replace(command, machines, "$1$2 :");
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  | " + line + "\n";
    return text;
}

std::string Where(const fs::path& document, int line) { return document.string() + ":" + std::to_string(line); }

// Looks through symlinks and at the owner's execute bit alone. A path that does not exist gives
// false, not an exception, so the caller can report it with its place in the document.
bool Executable(const fs::path& path) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    return !error && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
}

TEST(ShownCommands, RunAsWrittenInAScratchCheckout) {
    size_t ran = 0;
    for (const fs::path& document : Documents()) {
        ShownCommands shown = ReadShownCommands(ReadAll(kSource / document));
        for (const std::string& fault : shown.Faults) ADD_FAILURE() << document.string() << ":" << fault;
        ScratchFolder checkout("doc-checkout"), io("doc-io");
        ASSERT_FALSE(checkout.Empty() || io.Empty());
        LayCheckout(checkout.Path());
        const std::map<std::string, std::string> laid = TrackedPart(checkout.Path());
        fs::create_directory(io / "home");
        for (const ShownCommand& command : shown.Commands) {
            std::string where = Where(document, command.Line);
            size_t notRun = 0;
            std::vector<std::vector<std::string>> parts = CommandParts(command.Text);
            for (const std::vector<std::string>& part : parts) notRun += NotRunKind(part[0]) != NotRun::No;
            if (notRun == parts.size()) continue;
            if (notRun > 0) {
                ADD_FAILURE() << where << ": chains commands that run here with ones that do not: split it\n"
                              << command.Text;
                continue;
            }
            ProgramOutcome outcome = io.Shell("cd " + Quoted(checkout.Path().string()) + " && HOME=" +
                                              Quoted((io / "home").string()) + " timeout 300 bash -o pipefail -c " +
                                              Quoted(OnThisMachine(command.Text, parts)));
            ++ran;
            EXPECT_EQ(outcome.ExitCode, command.ExpectedStatus)
                << where << ": " << command.Text << "\n" << outcome.Out << outcome.Err;
            if (!command.OutputShown) continue;
            std::vector<std::string> written = SplitLines(outcome.Out);
            for (const std::string& line : SplitLines(outcome.Err)) written.push_back(line);
            EXPECT_TRUE(OutputMatches(command.Output, written))
                << where << ": " << command.Text << "\nshown:\n" << Joined(command.Output) << "written:\n" << Joined(written);
        }
        // A reader who follows the document from the top of a checkout is left with the
        // checkout as git has it: what the commands make goes into the build folder.
        std::vector<std::string> changes = Changes(laid, TrackedPart(checkout.Path()));
        EXPECT_TRUE(changes.empty()) << document.string()
                                     << ": its commands change the checkout outside build/ and dist/:\n"
                                     << Joined(changes);
    }
    EXPECT_GT(ran, 0u);
}

bool IsPreset(const rapidjson::Document& presets, const char* kind, const std::string& name) {
    // RapidJSON's operator[] asserts on a member that is missing, so the array is looked for
    // first; a file without it has no such preset.
    if (!presets.HasMember(kind)) return false;
    // The first preset of that name decides. A hidden one does not count, since CMake lets other
    // presets inherit from it but does not let a command line name it.
    for (const rapidjson::Value& preset : presets[kind].GetArray())
        if (preset["name"].GetString() == name) return !preset.HasMember("hidden") || !preset["hidden"].GetBool();
    return false;
}

// vornlv.exe's command line, its first word the program.
void ExpectVornlvTakes(std::vector<std::string> words, const std::string& where) {
    // The pointers lead into the strings of words, which is this function's own copy and must not
    // change until the options are read. No null pointer closes the array, so its length is given
    // by argc alone.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    VornlvOptions options;
    std::string what;
    EXPECT_TRUE(ReadVornlvOptions((int)argv.size(), argv.data(), &options, &what)) << where << ": " << what;
}

// Here each part of a command is judged by itself, including the parts that are not run in a chain
// the test above faults.
TEST(ShownCommands, ThoseNotRunHereAskOnlyWhatTheirProgramsAccept) {
    rapidjson::Document presets;
    presets.Parse(ReadAll(kSource / "CMakePresets.json").c_str());
    ASSERT_FALSE(presets.HasParseError());
    size_t checked = 0;
    for (const fs::path& document : Documents()) {
        for (const ShownCommand& command : ReadShownCommands(ReadAll(kSource / document)).Commands) {
            std::string where = Where(document, command.Line) + ": " + command.Text;
            for (std::vector<std::string> part : CommandParts(command.Text)) {
                switch (NotRunKind(part[0])) {
                case NotRun::No:
                    // This continues the loop over the parts, past the count below; the other
                    // cases break out of the switch and are counted.
                    continue;
                case NotRun::Script: {
                    EXPECT_TRUE(Executable(kSource / part[0])) << where;
                    if (part[0] == "scripts/wine-run") {
                        // The Windows program it runs, with that program's own options.
                        ASSERT_GT(part.size(), 1u) << where;
                        EXPECT_EQ(part[1], "dist/win32/vornlv.exe") << where;
                        // The words from the second on, so that vornlv.exe stands where its
                        // options' reader expects the program's name.
                        ExpectVornlvTakes(std::vector<std::string>(part.begin() + 1, part.end()), where);
                        break;
                    }
                    std::string script = ReadAll(kSource / part[0]);
                    for (const std::string& word : part) {
                        if (word.rfind("--", 0) == 0) {
                            // A plain search of the script's text: the word has to occur there
                            // just as the document writes it, so "--jobs=4" is not met by a script
                            // that mentions only "--jobs".
                            EXPECT_NE(script.find(word), std::string::npos) << where << ": " << word;
                        }
                    }
                    break;
                }
                case NotRun::Vornlv:
                    ExpectVornlvTakes(part, where);
                    break;
                case NotRun::Build: {
                    bool build = std::find(part.begin(), part.end(), "--build") != part.end();
                    // Each use of the tools has its own list in CMakePresets.json: ctest reads
                    // testPresets, "cmake --build" buildPresets, and cmake without --build
                    // configurePresets.
                    const char* kind = part[0] == "ctest" ? "testPresets" : build ? "buildPresets" : "configurePresets";
                    for (size_t i = 1; i < part.size(); ++i)
                        if (part[i] == "--preset") {
                            // Stops the test when --preset is the last word, before the name after
                            // it is read past the end.
                            ASSERT_LT(i + 1, part.size()) << where;
                            EXPECT_TRUE(IsPreset(presets, kind, part[i + 1])) << where << ": no " << kind << " " << part[i + 1];
                        }
                    break;
                }
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0u);
}

// The usage lines among a program's lines of text: "usage:" taken off, and what stands after a
// run of two spaces (the line's description).
std::set<std::string> UsageLines(const std::vector<std::string>& lines, const std::string& program) {
    // For the program vorn-sim, the line "usage: vorn-sim FILE  runs it" gives "vorn-sim FILE".
    std::set<std::string> usage;
    for (std::string line : lines) {
        // Taking off "#" as well lets the usage in a script's header comment be read like the
        // output of --help. A line of nothing but these characters becomes empty and matches no
        // program.
        line.erase(0, line.find_first_not_of("# "));
        if (line.rfind("usage:", 0) == 0) line.erase(0, line.find_first_not_of(' ', 6));
        // With no run of two spaces find gives npos, and the whole line is kept.
        line = line.substr(0, line.find("  "));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // The space after the name keeps out programs whose names merely begin with this one.
        if (line == program || line.rfind(program + " ", 0) == 0) usage.insert(line);
    }
    return usage;
}

// The tables of commands, each under its document's "## Commands": the README's holds the few
// a newcomer starts with, the manuals' the rest.
const char* const kCommandTables[] = {"README.md", "docs/operators.md", "docs/testing.md", "docs/benchmarks.md"};

TEST(CommandsTable, EachSynopsisIsAUsageLineOfItsProgram) {
    ScratchFolder io("doc-usage");
    ASSERT_FALSE(io.Empty());
    std::vector<std::vector<std::string>> rows;
    for (const char* document : kCommandTables) {
        std::vector<std::vector<std::string>> table = TableUnder(ReadAll(kSource / document), "## Commands");
        EXPECT_FALSE(table.empty()) << document << ": no table of commands under \"## Commands\"";
        rows.insert(rows.end(), table.begin(), table.end());
    }
    for (const std::vector<std::string>& row : rows) {
        ASSERT_EQ(row.size(), 2u) << row[0];
        std::vector<std::string> quoted = Backquoted(row[1]);
        ASSERT_EQ(quoted.size(), 1u) << row[1];
        const std::string& synopsis = quoted[0];
        std::string program = synopsis.substr(0, synopsis.find(' '));
        std::string asUsage = synopsis;
        std::set<std::string> usage;
        if (NotRunKind(program) == NotRun::Script) {
            EXPECT_TRUE(Executable(kSource / program)) << synopsis;
            if (program == synopsis) continue;
            usage = UsageLines(SplitLines(ReadAll(kSource / program)), program);
        } else if (program == "vornlv.exe") {
            asUsage = "vornlv" + synopsis.substr(program.size());
            usage = UsageLines(SplitLines(kVornlvUsage), "vornlv");
        } else {
            const ReleaseFile* tool = nullptr;
            for (const ReleaseFile& file : kReleaseFiles)
                if (file.Program && file.Path == program && program.rfind("dist/host/", 0) == 0) tool = &file;
            if (tool == nullptr) {
                ADD_FAILURE() << synopsis << ": not a program of the release";
                continue;
            }
            std::string name = fs::path(program).filename().string();
            asUsage = synopsis.substr(std::string("dist/host/").size());
            ProgramOutcome help = io.Shell(Quoted(tool->Built) + " --help");
            usage = UsageLines(SplitLines(help.Out + help.Err), name);
        }
        std::vector<std::string> known(usage.begin(), usage.end());
        EXPECT_EQ(usage.count(asUsage), 1u) << synopsis << " is none of the usage lines of " << program << ":\n"
                                            << Joined(known);
    }
}

// The folders of the tracked tree at its top (hidden folders left out), or in a folder of it,
// each as "name/": what git tracks, so that build output and the files a reader's commands
// leave in the checkout are none of them.
std::set<std::string> Subfolders(const std::string& folder) {
    std::set<std::string> names;
    std::string command = "git -C " + Quoted(kSource.string()) + " ls-files -z";
    FILE* files = popen(command.c_str(), "r");
    if (files == nullptr) {
        ADD_FAILURE() << command << ": cannot run";
        return names;
    }
    std::string listed;
    char buffer[65536];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, files)) > 0;) listed.append(buffer, got);
    EXPECT_EQ(pclose(files), 0) << command << ": the checkout is a git clone";
    const std::string prefix = folder.empty() ? "" : folder;  // "core/", or "" for the top
    for (size_t start = 0, end; (end = listed.find('\0', start)) != std::string::npos; start = end + 1) {
        std::string path = listed.substr(start, end - start);
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        size_t slash = path.find('/', prefix.size());
        if (slash == std::string::npos) continue;  // a file
        std::string name = path.substr(prefix.size(), slash - prefix.size());
        if (folder.empty() && name[0] == '.') continue;
        names.insert(name + "/");
    }
    return names;
}

TEST(Layout, TheMapNamesEveryFolderOfTheTreeAndNoOther) {
    std::vector<std::vector<std::string>> rows = TableUnder(ReadAll(kSource / "README.md"), "## Layout");
    ASSERT_FALSE(rows.empty());
    std::set<std::string> mapped;
    for (const std::vector<std::string>& row : rows) {
        ASSERT_EQ(row.size(), 2u) << row[0];
        std::vector<std::string> folder = Backquoted(row[0]);
        ASSERT_EQ(folder.size(), 1u) << row[0];
        mapped.insert(folder[0]);
        std::set<std::string> named;
        for (const std::string& quoted : Backquoted(row[1]))
            if (quoted.size() > 1 && quoted.find('/') == quoted.size() - 1) named.insert(quoted);
        ASSERT_TRUE(fs::is_directory(kSource / folder[0])) << folder[0];
        EXPECT_EQ(named, Subfolders(folder[0])) << "the folders the map names in " << folder[0];
    }
    EXPECT_EQ(mapped, Subfolders("")) << "the folders the map names at the top";
}

// A path in the checkout, as the documents write one in backquotes: a folder and what is in
// it, not a built file (build/, dist/), nor a pattern or placeholder.
bool IsRepositoryPath(const std::string& word) {
    size_t slash = word.find('/');
    // A word without a slash, such as "README.md", is not taken for a path, nor is an absolute
    // path or a single folder name like "tests/".
    if (slash == std::string::npos || slash == 0 || slash + 1 == word.size()) return false;
    if (word.rfind("build/", 0) == 0 || word.rfind("dist/", 0) == 0) return false;
    // The colon rules out URLs and Windows drives, the other characters patterns, placeholders and
    // home folders. "..." is looked for as a whole because single dots are common in file names.
    return word.find_first_of("*<>$:\\~") == std::string::npos && word.find("...") == std::string::npos;
}

TEST(DocPaths, EveryPathAndLinkLeadsSomewhere) {
    for (const fs::path& document : Documents()) {
        for (const ProseLine& line : ProseLines(ReadAll(kSource / document))) {
            std::string where = Where(document, line.Line);
            for (const std::string& quoted : Backquoted(line.Text)) {
                // Only the first word is looked at, so a quoted command is checked by its program
                // and its arguments are left alone.
                std::string first = quoted.substr(0, quoted.find(' '));
                if (IsRepositoryPath(first)) {
                    EXPECT_TRUE(fs::exists(kSource / first)) << where << ": " << first;
                }
            }
            for (const std::string& target : LinkTargets(line.Text)) {
                // Links to other sites are not followed, so the test needs no network.
                if (target.find("://") != std::string::npos) continue;
                std::string path = target.substr(0, target.find('#'));
                std::string anchor = target.find('#') == std::string::npos ? "" : target.substr(target.find('#') + 1);
                // A link is relative to the folder of its page: "../README.md" in docs/testing.md
                // becomes "docs/../README.md" and then "README.md". A bare "#anchor" has an empty
                // path and means the page itself.
                fs::path file = path.empty() ? document : (document.parent_path() / path).lexically_normal();
                // Fatal, unlike the check of paths above, because the anchor check goes on to read
                // this file.
                ASSERT_TRUE(fs::is_regular_file(kSource / file)) << where << ": " << target;
                if (!anchor.empty()) {
                    EXPECT_EQ(HeadingAnchors(ReadAll(kSource / file)).count(anchor), 1u) << where << ": " << target;
                }
            }
        }
    }
}

}  // namespace
