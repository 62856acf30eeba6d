// vorn-fleet in bad surroundings: output that cannot be written or whose reader has gone,
// folders holding entries that cannot be read, override files that are folders, and the
// names --html takes. Nothing is lost without a word.
#include <unistd.h>

#include "fleet_runner.h"

namespace {

using namespace fleet_test;

const char kRx580[] = "/examples/pcs/rx580-8gb-i5-6600k-win10-64.ini";

class FleetSurroundings : public FleetTest {
protected:
    std::string Example() const { return std::string(VORN_SOURCE_DIR) + kRx580; }

    // A population in which some PCs move under the "after" set, whose Tolkgameset.ini lowers
    // the DX11 level of 8 GB boards.
    void MakePopulation(size_t count) const {
        Outcome population =
            Shell(Quoted(VORN_POPULATION_PROGRAM) + " " + std::to_string(count) + " 1 " + Join(Examples()));
        ASSERT_EQ(population.ExitCode, 0) << population.Err;
        WriteAll(Folder("pcs.jsonl"), population.Out);
        fs::create_directory(Folder("after"));
        WriteAll(Folder("after") / "Tolkgameset.ini", "[BV]\r\n8gmax=3\r\n");
    }

    std::string Compare(const std::string& options) const {
        return "compare --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("after")) + " " + options;
    }
};

// Every command, with one worker and with several, on standard output that fails at the first
// write that reaches it (a full disk, a closed descriptor) and after some went through.
TEST_F(FleetSurroundings, OutputThatCannotBeWrittenFailsTheRun) {
    MakePopulation(2000);
    std::string pcs = Quoted(Folder("pcs.jsonl"));
    const struct {
        std::string Arguments;
        std::string Error;  // after "vorn-fleet: " and before ": " and the reason
    } commands[] = {
        {"grade --dir " + Quoted(Folder("none")) + " " + pcs, "cannot write the results"},
        {Compare("--list 100 " + pcs), "cannot write the report"},
        {Compare("--json --list 100 " + pcs), "cannot write the report"},
        {Compare("--html - " + pcs), "cannot write the report"},
        {"boards --json --dir " + Quoted(Folder("none")) + " " + pcs, "cannot write the report"},
        {"boards --html - --dir " + Quoted(Folder("none")) + " " + pcs, "cannot write the report"},
        {"boards --csv - --dir " + Quoted(Folder("none")) + " " + pcs, "cannot write the report"},
        {"check " + pcs, "cannot write the count"},
    };
    for (const auto& command : commands) {
        // Each output is larger than a buffer of standard output, so that a write fails on
        // the way, not only at the end.
        Outcome whole = Fleet(command.Arguments);
        ASSERT_EQ(whole.ExitCode, 0) << command.Arguments << whole.Err;
        if (command.Arguments.rfind("check", 0) != 0) {
            EXPECT_GT(whole.Out.size(), 4096u) << command.Arguments;
        }
        for (const char* jobs : {"--jobs 1", "--jobs 4"}) {
            const struct {
                const char* Redirection;
                const char* Reason;
            } outputs[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
            for (const auto& output : outputs) {
                std::string line = Quoted(VORN_FLEET_PROGRAM) + " " + command.Arguments + " " + jobs;
                SCOPED_TRACE(line + " " + output.Redirection);
                Outcome run = Shell("{ " + line + " " + output.Redirection + "; }");
                EXPECT_EQ(run.ExitCode, 2);
                EXPECT_EQ(run.Err, "vorn-fleet: " + command.Error + ": " + output.Reason + "\n");
            }
        }
    }
}

// `vorn-fleet grade ... | head -1` on an endless input: it ends, once the reader has gone,
// with one line that says so. Compare and check, which write at the end, say the same.
TEST_F(FleetSurroundings, AReaderThatHasGoneEndsTheRun) {
    Outcome population = Shell(Quoted(VORN_POPULATION_PROGRAM) + " 1 1 " + Quoted(Example()));
    ASSERT_EQ(population.ExitCode, 0);
    std::string pc = Lines(population.Out)[0];
    WriteAll(Folder("pc.jsonl"), pc + "\n");
    std::string endless = "yes \"$(cat " + Quoted(Folder("pc.jsonl")) + ")\" | ";
    // A run that did not stop would be killed after 30 s: exit 124.
    auto Run = [&](const std::string& arguments) {
        return "( timeout 30 " + Quoted(VORN_FLEET_PROGRAM) + " " + arguments + "; echo \"exit $?\" >&2 )";
    };
    for (const char* jobs : {"--jobs 1", "--jobs 4"}) {
        SCOPED_TRACE(jobs);
        Outcome graded = Fleet("grade --dir " + Quoted(Folder("none")) + " " + Quoted(Folder("pc.jsonl")));
        Outcome run =
            Shell("{ " + endless + Run("grade --dir " + Quoted(Folder("none")) + " " + jobs + " -") + " | head -1; }");
        EXPECT_EQ(run.Out, graded.Out);
        EXPECT_EQ(run.Err, "vorn-fleet: cannot write the results: Broken pipe\nexit 2\n");

        fs::create_directory(Folder("after"));
        const struct {
            std::string Arguments, Error;
        } commands[] = {
            {"compare --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("after")), "the report"},
            {"check", "the count"},
        };
        for (const auto& command : commands) {
            // The reader is gone before anything is written.
            Outcome ended = Shell("{ { sleep 0.5; " + Run(command.Arguments + " " + jobs + " " + Quoted(Example())) +
                                  "; } | true; }");
            EXPECT_EQ(ended.Err, "vorn-fleet: cannot write " + command.Error + ": Broken pipe\nexit 2\n")
                << command.Arguments;
        }
    }
}

// What each entry of a folder given as input gives: a profile by its extension in any case,
// or a refused PC named by its path.
TEST_F(FleetSurroundings, EveryEntryOfAFolderIsReadOrRefusedByItsPath) {
    fs::path pcs = Folder("pcs");
    fs::create_directories(pcs / "sub.ini");
    fs::copy_file(Example(), pcs / "PC1.INI");
    fs::copy_file(Example(), pcs / "pc2.Ini");
    fs::copy_file(Example(), pcs / "sub.ini" / "pc3.ini");
    fs::create_symlink(Example(), pcs / "linked.ini");
    fs::create_symlink("nowhere.ini", pcs / "dangling.ini");
    fs::create_symlink("loop.ini", pcs / "loop.ini");
    ASSERT_EQ(mkfifo((pcs / "fifo.ini").c_str(), 0644), 0);
    fs::create_directory_symlink("..", pcs / "up");    // a link to a folder is not followed
    fs::create_symlink("nowhere", pcs / "notes");      // nor is an entry that is no profile
    WriteAll(pcs / "notes.txt", "not a profile");
    WriteAll(pcs / "pc.ini.bak", "not a profile");

    std::string folder = pcs.string() + "/";
    const std::string refusals = folder + "dangling.ini: No such file or directory\n" + folder +
                                 "fifo.ini: not a file\n" + folder + "loop.ini: Too many levels of symbolic links\n";
    Outcome check = Fleet("check " + Quoted(pcs));
    EXPECT_EQ(check.ExitCode, 1);
    EXPECT_EQ(check.Out, "7 PCs read, 3 refused\n");
    EXPECT_EQ(check.Err, refusals);

    Outcome grade = Fleet("grade --dir " + Quoted(Folder("none")) + " " + Quoted(pcs));
    EXPECT_EQ(grade.ExitCode, 1);
    EXPECT_EQ(grade.Err, refusals + "vorn-fleet: 3 PCs refused\n");
    std::vector<std::string> ids;
    for (const std::string& line : Lines(grade.Out)) ids.push_back(ParseJson(line)["id"].GetString());
    const std::vector<std::string> expected = {folder + "PC1.INI",      folder + "dangling.ini", folder + "fifo.ini",
                                               folder + "linked.ini",   folder + "loop.ini",     folder + "pc2.Ini",
                                               folder + "sub.ini/pc3.ini"};
    EXPECT_EQ(ids, expected);

    // A JSON Lines file is known by its extension in any case too; a byte order mark starting
    // it is skipped.
    fs::copy_file(Example(), Folder("PC.INI"));
    WriteAll(Folder("PCS.JSONL"), "\xEF\xBB\xBF{\"id\": \"pc-1\"}\n{\"id\": \"pc-2\"}\n");
    Outcome upper = Fleet("check " + Quoted(Folder("PCS.JSONL")) + " " + Quoted(Folder("PC.INI")));
    EXPECT_EQ(upper.ExitCode, 0) << upper.Err;
    EXPECT_EQ(upper.Out, "3 PCs read, 0 refused\n");
}

// A subfolder or a profile that cannot be opened, as a user who may not read them sees it
// (root reads them all: the run is made as nobody then, where setpriv can make it so).
TEST_F(FleetSurroundings, EntriesThatCannotBeOpenedAreRefusedByTheirPath) {
    std::string prefix;
    if (geteuid() == 0) {
        if (Shell("setpriv --reuid=65534 --regid=65534 --clear-groups true").ExitCode != 0)
            GTEST_SKIP() << "running as root, and setpriv cannot run a command as another user";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    fs::path pcs = Folder("pcs");
    fs::create_directories(pcs / "locked");
    fs::copy_file(Example(), pcs / "good.ini");
    fs::copy_file(Example(), pcs / "secret.ini");
    fs::copy_file(Example(), pcs / "locked" / "hidden.ini");
    fs::permissions(scratch_.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(pcs, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(pcs / "good.ini", fs::perms::others_read, fs::perm_options::add);
    fs::permissions(pcs / "locked", fs::perms::none);
    fs::permissions(pcs / "secret.ini", fs::perms::none);
    // The shell opens the outputs before the program runs as nobody.
    Outcome check = Shell(prefix + Quoted(VORN_FLEET_PROGRAM) + " check " + Quoted(pcs));
    fs::permissions(pcs / "locked", fs::perms::owner_all);
    std::string folder = pcs.string() + "/";
    EXPECT_EQ(check.ExitCode, 1);
    EXPECT_EQ(check.Out, "3 PCs read, 2 refused\n");
    EXPECT_EQ(check.Err, folder + "locked: Permission denied\n" + folder + "secret.ini: Permission denied\n");
}

// An override file that is a folder: Windows finds no file there, and the library grades with
// what a missing file gives; vorn-fleet grades so and names it.
TEST_F(FleetSurroundings, AnOverrideFileThatIsAFolderGradesAsWithoutIt) {
    for (const std::vector<std::string>& names :
         std::vector<std::vector<std::string>>{{"evalPerformance.ini"}, {"Tolkgameset.ini"},
                                               {"evalPerformance.ini", "Tolkgameset.ini"}}) {
        fs::path folder = Folder("folders");
        fs::remove_all(folder);
        std::string warnings;
        for (const std::string& name : names) {
            fs::create_directories(folder / name);
            warnings += (folder / name).string() + ": a folder, not a file: Windows reads no override file there, so none of its entries are used\n";
        }
        SCOPED_TRACE(warnings);
        std::string pc = " " + Quoted(Example());
        const struct {
            std::string Arguments, Clean;  // the command with the folder, and without override files
            std::string Said;              // without Clean: what the report says
            int ExitCode;                  // check fails on what it warns of
        } commands[] = {
            {"grade --dir " + Quoted(folder) + pc, "grade --dir " + Quoted(Folder("none")) + pc, "", 0},
            {"check --dir " + Quoted(folder) + pc, "check" + pc, "", 1},
            {"compare --json --before " + Quoted(Folder("none")) + " --after " + Quoted(folder) + pc, "", "\"moved\":0",
             0},
            {"boards --json --dir " + Quoted(folder) + pc, "", "\"pcs\":1,\"refused\":0", 0},
        };
        for (const auto& command : commands) {
            Outcome run = Fleet(command.Arguments);
            EXPECT_EQ(run.ExitCode, command.ExitCode) << command.Arguments;
            EXPECT_EQ(run.Err, warnings) << command.Arguments;
            if (!command.Clean.empty()) EXPECT_EQ(run.Out, Fleet(command.Clean).Out) << command.Arguments;
            else EXPECT_NE(run.Out.find(command.Said), std::string::npos) << run.Out;
        }
    }
}

// --html names a file, or "-" for standard output, where the page takes the report's place.
TEST_F(FleetSurroundings, HtmlTakesAFileOrStandardOutput) {
    Outcome report = Fleet("compare --json --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("none")) +
                           " " + Quoted(Example()));
    ASSERT_EQ(report.ExitCode, 0);
    WriteAll(Folder("report.json"), report.Out);
    const std::string commands[] = {
        "compare --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("none")) + " " + Quoted(Example()),
        "merge " + Quoted(Folder("report.json")),
        "boards --dir " + Quoted(Folder("none")) + " " + Quoted(Example()),
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const struct {
            std::string Options, Error;
        } refused[] = {
            {"--html ''", "vorn-fleet: --html: an empty file name\nusage: "},
            {"--json --html -", "vorn-fleet: --json and --html - would both write to standard output\nusage: "},
            {"--html - --json", "vorn-fleet: --json and --html - would both write to standard output\nusage: "},
            {"--csv ''", "vorn-fleet: --csv: an empty file name\nusage: "},
            {"--json --csv -", "vorn-fleet: --json and --csv - would both write to standard output\nusage: "},
            {"--csv - --html -", "vorn-fleet: --html - and --csv - would both write to standard output\nusage: "},
        };
        for (const auto& r : refused) {
            Outcome run = Fleet(command + " " + r.Options);
            EXPECT_EQ(run.ExitCode, 2) << r.Options;
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(run.Err.substr(0, r.Error.size()), r.Error) << r.Options;
        }
        Outcome toFile = Fleet(command + " --html " + Quoted(Folder("page.html")));
        Outcome toOutput = Shell("cd " + Quoted(Folder("none")) + " && " + Quoted(VORN_FLEET_PROGRAM) + " " + command +
                                 " --html -");
        EXPECT_EQ(toOutput.ExitCode, 0) << toOutput.Err;
        EXPECT_EQ(toOutput.Out, ReadAll(Folder("page.html")));
        EXPECT_EQ(toOutput.Out.rfind("<!DOCTYPE html>", 0), 0u);
        EXPECT_FALSE(fs::exists(Folder("none") / "-"));
        fs::remove(Folder("page.html"));
        EXPECT_NE(toFile.Out, "");
    }
}

}  // namespace
