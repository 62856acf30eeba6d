// The built vorn-sim program: every shipped example grades, the override folder is the one
// asked for, --utf8 changes only the encoding, --english is the commentary as vorn-explain
// renders it, and a bad profile grades nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "explain.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

using test_support::ReadAll;
typedef test_support::ProgramOutcome SimRun;

// Gtest makes a new fixture for each test, so files one test leaves in the scratch folder are not
// seen by the next.
class VornSimProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps gtest from running the test's body, which would otherwise
        // write to paths under a scratch folder that is not there.
        ASSERT_FALSE(scratch_.Empty());
        fs::create_directory(OverrideDir());
    }

    // An empty folder for override files, so that no file of the test's own folder is seen.
    fs::path OverrideDir() const { return scratch_ / "overrides"; }

    // The arguments go to a shell as they stand: a path with special characters has to be quoted
    // by the caller, and '' reaches the program as an empty argument.
    SimRun RunSim(const std::string& arguments) const {
        return scratch_.Shell(std::string(VORN_SIM_PROGRAM) + " " + arguments);
    }

    test_support::ScratchFolder scratch_{"vorn-sim-run"};
};

// The pattern is searched for, not matched against the whole output, because the commentary comes
// before this line. A return value of 2 is not accepted.
const std::regex kResultLine("VornLV returned [013]: DX9C level [0-9]+, DX11 level [0-9]+\n$");

std::vector<fs::path> Examples() { return test_support::ExampleProfiles(VORN_SOURCE_DIR); }

TEST_F(VornSimProgram, EveryExampleGradesAndEndsWithTheResultLine) {
    std::vector<fs::path> examples = Examples();
    // Without a least number, an empty list of examples would pass the loop below with nothing
    // tested.
    EXPECT_GE(examples.size(), 10u);
    for (const fs::path& example : examples) {
        SimRun run = RunSim(example.string() + " --dir " + OverrideDir().string());
        EXPECT_EQ(run.ExitCode, 0) << example << "\n" << run.Err;
        EXPECT_TRUE(std::regex_search(run.Out, kResultLine)) << example << "\n" << run.Out;
        // Standard error is empty only because the override folder is: a file read from it would
        // be named there.
        EXPECT_EQ(run.Err, "") << example;
    }
}

TEST_F(VornSimProgram, ReadsTheOverrideFilesOfTheFolderItIsGiven) {
    const std::string laptop = std::string(VORN_SOURCE_DIR) + "/examples/pcs/intel-hd4600-laptop-i7-4710hq-win81-64.ini";
    // The run without the file comes first, to show that the 5 below comes from the override and
    // is not the laptop's own score.
    SimRun plain = RunSim(laptop + " --dir " + OverrideDir().string());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the program reads it.
    std::ofstream(OverrideDir() / "evalPerformance.ini") << "[8086]\n0416=5\n";
    SimRun overridden = RunSim(laptop + " --dir " + OverrideDir().string());
    EXPECT_NE(plain.Out.find("DX9C显卡评分:2\n"), std::string::npos) << plain.Out;
    EXPECT_NE(overridden.Out.find("DX9C显卡评分:5\n"), std::string::npos) << overridden.Out;
}

TEST_F(VornSimProgram, Utf8ChangesOnlyTheEncoding) {
    const std::string example = std::string(VORN_SOURCE_DIR) + "/examples/pcs/rx580-8gb-i5-6600k-win10-64.ini";
    SimRun gbk = RunSim(example + " --dir " + OverrideDir().string());
    SimRun utf8 = RunSim(example + " --dir " + OverrideDir().string() + " --utf8");
    ASSERT_EQ(gbk.ExitCode, 0);
    ASSERT_EQ(utf8.ExitCode, 0);
    // The plain literal has to be compiled to GBK bytes for this search to succeed, while the u8
    // literal below is UTF-8 whatever the compiler's execution character set.
    EXPECT_NE(gbk.Out.find("该卡为7系列GCN架构显卡"), std::string::npos);
    EXPECT_NE(utf8.Out.find(u8"该卡为7系列GCN架构显卡"), std::string::npos);
    // If --utf8 were ignored and the text were ASCII alone, the conversion below would prove
    // nothing.
    EXPECT_NE(gbk.Out, utf8.Out);
    std::ofstream(scratch_ / "gbk") << gbk.Out;
    std::string converted = (scratch_ / "converted").string();
    // iconv exits with an error on bytes that are not valid GBK, so this also checks the encoding
    // of the default output.
    ASSERT_EQ(std::system(("iconv -f GBK -t UTF-8 " + (scratch_ / "gbk").string() + " >" + converted).c_str()), 0);
    EXPECT_EQ(ReadAll(converted), utf8.Out);
}

TEST_F(VornSimProgram, EnglishIsTheCommentaryAsExplainedWithTheResultLine) {
    for (const char* name : {"gtx970-i7-4790k-win10-64.ini", "9800gt-core2-e8400-winxp.ini"}) {
        const std::string example = std::string(VORN_SOURCE_DIR) + "/examples/pcs/" + name;
        SimRun gbk = RunSim(example + " --dir " + OverrideDir().string());
        SimRun english = RunSim(example + " --dir " + OverrideDir().string() + " --english");
        ASSERT_EQ(english.ExitCode, 0) << name << "\n" << english.Err;
        // The last occurrence is taken, so that everything before the result line goes through
        // ExplainCommentary and the line itself is compared unchanged.
        size_t resultLine = gbk.Out.rfind("VornLV returned ");
        ASSERT_NE(resultLine, std::string::npos) << name;
        EXPECT_EQ(english.Out, commentary::ExplainCommentary(gbk.Out.substr(0, resultLine)) + gbk.Out.substr(resultLine))
            << name;
        // The comparison above uses the same translation on both sides and would hold even if it
        // left the text as it was. This looks for English words in the result.
        EXPECT_NE(english.Out.find("graphics score"), std::string::npos) << english.Out;
    }
}

// A file left in the folder changes the grading: standard error names each file read and its
// SHA-256, in the current directory too, and the commentary stays the bytes of Vorn.dll.
TEST_F(VornSimProgram, NamesEachOverrideFileItReadsWithItsSha256) {
    const std::string rx580 = std::string(VORN_SOURCE_DIR) + "/examples/pcs/rx580-8gb-i5-6600k-win10-64.ini";
    SimRun clean = RunSim(rx580 + " --dir " + OverrideDir().string());
    test_support::WriteAll(OverrideDir() / "evalPerformance.ini", "[8086]\r\n0416=5\r\n");
    test_support::WriteAll(OverrideDir() / "Tolkgameset.ini", "[BV]\r\n8gmax=3\r\n");
    // Without --dir the program reads the current directory, and names the files there without a
    // folder.
    SimRun here = scratch_.Shell("cd " + OverrideDir().string() + " && " + VORN_SIM_PROGRAM + " " + rx580);
    SimRun sums = scratch_.Shell("cd " + OverrideDir().string() + " && sha256sum evalPerformance.ini Tolkgameset.ini");
    // A line of sha256sum is 64 hex digits, two separating characters, the name and a newline. The
    // sizeof of a literal counts its ending zero, which stands in for the newline: 2 * 66 + 20 +
    // 16 = 168. The fixed width lets the sums be cut out by position below.
    ASSERT_EQ(sums.Out.size(), 2 * (64 + 2) + sizeof "evalPerformance.ini" + sizeof "Tolkgameset.ini") << sums.Out;
    EXPECT_EQ(here.ExitCode, 0) << here.Err;
    // The order matters too: evalPerformance.ini is named before Tolkgameset.ini, and the second
    // sum starts right after the first newline.
    EXPECT_EQ(here.Err, "evalPerformance.ini: read as .\\evalPerformance.ini, SHA-256 " + sums.Out.substr(0, 64) +
                            "\nTolkgameset.ini: read as .\\Tolkgameset.ini, SHA-256 " +
                            sums.Out.substr(sums.Out.find('\n') + 1, 64) + "\n");
    EXPECT_NE(here.Out, clean.Out);  // the cap of 3 lowers the DX11 level
    // The same files grade alike whether the folder is the current one or given by --dir.
    EXPECT_EQ(here.Out, RunSim(rx580 + " --dir " + OverrideDir().string()).Out);
    EXPECT_EQ(here.Out.find("SHA-256"), std::string::npos);
}

// An override file's name that is a folder is no file to Windows: the PC grades as without
// it, and the warning names it.
TEST_F(VornSimProgram, GradesWithTheDefaultsWhereAnOverrideFileIsAFolderAndSaysSo) {
    const std::string laptop = std::string(VORN_SOURCE_DIR) + "/examples/pcs/intel-hd4600-laptop-i7-4710hq-win81-64.ini";
    SimRun plain = RunSim(laptop + " --dir " + OverrideDir().string());
    for (const char* name : {"evalPerformance.ini", "Tolkgameset.ini"}) {
        fs::create_directory(OverrideDir() / name);
        SimRun run = RunSim(laptop + " --dir " + OverrideDir().string());
        EXPECT_EQ(run.ExitCode, 0) << name;
        EXPECT_EQ(run.Out, plain.Out) << name;
        // The whole of standard error is compared, so a folder gets the warning but no "read as"
        // line with a SHA-256.
        EXPECT_EQ(run.Err, (OverrideDir() / name).string() +
                               ": a folder, not a file: Windows reads no override file there, so none of its "
                               "entries are used\n");
        // The folder is removed so that the next name is tried alone; with both present there
        // would be a second warning.
        fs::remove(OverrideDir() / name);
    }
}

// Text from outside (a processor's name in the profile, a file's name) reaches a terminal with
// its control characters escaped; the default output stays the bytes of Vorn.dll.
TEST_F(VornSimProgram, EscapesControlCharactersInWhatATerminalShows) {
    std::string profile = ReadAll(std::string(VORN_SOURCE_DIR) + "/examples/pcs/gtx970-i7-4790k-win10-64.ini");
    const std::string name = "NameString = Intel(R) Core(TM) i7-4790K CPU @ 4.00GHz";
    // If the example's text changed, find would give npos and replace would throw; this stops the
    // test first and says why.
    ASSERT_NE(profile.find(name), std::string::npos);
    // The new name holds an escape sequence that turns a terminal's text red, and a bell.
    profile.replace(profile.find(name), name.size(), "NameString = Intel\x1b[31m i7\x07");
    test_support::WriteAll(scratch_ / "bell.ini", profile);
    const std::string dir = " --dir " + OverrideDir().string(), bell = (scratch_ / "bell.ini").string();
    struct Case {
        std::string Options, Shown;
    };
    // The default output keeps the raw bytes. With --utf8 or --english a control character is
    // shown as four printable ones, a backslash, x and two upper-case hex digits: byte 1b becomes
    // \x1B.
    const Case cases[] = {
        {"", "Intel\x1b[31m i7\x07\n"},
        {" --utf8", u8"CPU名称: Intel\\x1B[31m i7\\x07\n"},
        {" --english", "Processor name: Intel\\x1B[31m i7\\x07\n"},
    };
    for (const Case& c : cases) {
        SimRun run = RunSim(bell + dir + c.Options);
        EXPECT_EQ(run.ExitCode, 0) << c.Options << run.Err;
        EXPECT_NE(run.Out.find(c.Shown), std::string::npos) << c.Options << "\n" << run.Out;
    }
    fs::create_directory(scratch_ / "a\x1b[2J");
    // The UTF-8 mark before the section draws a warning, so the folder's name appears in two
    // messages: the "read as" line and the warning.
    std::ofstream(scratch_ / "a\x1b[2J" / "evalPerformance.ini") << "\xEF\xBB\xBF[8086]\n0416=5\n";
    SimRun warned = RunSim(bell + " --dir " + test_support::Quoted((scratch_ / "a\x1b[2J").string()));
    // This is the path as it is shown, with a backslash in place of the control character; no
    // folder of that name exists.
    const std::string shown = (scratch_ / "a\\x1B[2J").string() + "/evalPerformance.ini";
    // Searching backwards from position 0 can match only at the start, so this asks whether
    // standard error begins with the text.
    EXPECT_EQ(warned.Err.rfind(shown + ": read as ", 0), 0u) << warned.Err;
    EXPECT_NE(warned.Err.find("\n" + shown + ":1: a UTF-8 byte order mark"), std::string::npos) << warned.Err;
    EXPECT_EQ(warned.Err.find('\x1b'), std::string::npos) << warned.Err;
    // The message for a profile that cannot be opened escapes the name as well.
    SimRun missing = RunSim(test_support::Quoted((scratch_ / "\x07.ini").string()));
    EXPECT_EQ(missing.Err, (scratch_ / "\\x07.ini").string() + ": cannot open\n");
}

TEST_F(VornSimProgram, RefusesBadProfilesAndArgumentsWithoutGrading) {
    std::ofstream(scratch_ / "bad.ini") << "[Windows]\nWow64 = 2\n";
    const std::string bad = (scratch_ / "bad.ini").string();
    const std::string missing = (scratch_ / "missing.ini").string();
    const std::string usage =
        "usage: vorn-sim PROFILE [--dir DIR] [--utf8 | --english]\n"
        "       vorn-sim --version\n";
    struct Case {
        std::string Arguments;
        std::string Err;
    };
    // "" gives the program no argument and '' an empty one, and the two have different messages.
    // The usage text follows errors in the arguments, not errors in the profile.
    const Case cases[] = {
        {bad, bad + ":2: Wow64: expected 1, 0 or fail, not 2\n"},
        {missing, missing + ": cannot open\n"},
        {"", "vorn-sim: no PROFILE\n" + usage},
        {"''", "vorn-sim: an empty PROFILE\n" + usage},
        {bad + " --dir", "vorn-sim: --dir needs a folder\n" + usage},
        {bad + " --dir ''", "vorn-sim: --dir needs a folder\n" + usage},
        {bad + " " + bad, "vorn-sim: one PROFILE only, not also " + bad + "\n" + usage},
        {bad + " --color", "vorn-sim: unknown option --color\n" + usage},
        {bad + " --utf8 --english", "vorn-sim: --utf8 or --english, not both\n" + usage},
    };
    for (const Case& c : cases) {
        SimRun run = RunSim(c.Arguments);
        // Exit status 2 with nothing on standard output lets a caller tell a refusal from a
        // grading.
        EXPECT_EQ(run.ExitCode, 2) << c.Arguments;
        EXPECT_EQ(run.Out, "") << c.Arguments;
        EXPECT_EQ(run.Err, c.Err) << c.Arguments;
    }
}

}  // namespace
