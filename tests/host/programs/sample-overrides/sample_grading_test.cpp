// The sample made from the installed database, read by the library as an operator's file
// would be: vorn-sim grades every example with and without it. The boards of the DX10
// generation move to the legacy formula; every other example is graded exactly as before.
// The entries it writes commented out hold what the library does without them: enabled, they
// change no example's grading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "pci_ids.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

using test_support::ReadAll;

// The sample with every entry that is commented out enabled; `enabled` gets "section|key"
// of each.
std::string EnableCommentedOutEntries(const std::string& sample, std::set<std::string>* enabled) {
    static const std::regex kCommentedOutEntry("^;([0-9a-f]{4})=");
    std::istringstream lines(sample);
    std::string out, section;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '[') section = line.substr(1, line.find(']') - 1);
        std::smatch entry;
        if (std::regex_search(line, entry, kCommentedOutEntry)) {
            enabled->insert(section + "|" + entry[1].str());
            line.erase(0, 1);
        }
        out += line + "\n";  // a CRLF line keeps its CR
    }
    return out;
}

class SampleGrading : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.Empty());
        fs::create_directory(Without());
        fs::create_directory(With());
        fs::create_directory(Enabled());
        fs::copy_file(VORN_SAMPLE_INI, With() / "evalPerformance.ini");
        const std::string enabled = EnableCommentedOutEntries(ReadAll(VORN_SAMPLE_INI), &enabled_);
        test_support::WriteAll(Enabled() / "evalPerformance.ini", enabled);
        ASSERT_EQ(ReadAll(Enabled() / "evalPerformance.ini"), enabled);
    }

    fs::path Without() const { return scratch_ / "without"; }
    fs::path With() const { return scratch_ / "with"; }
    fs::path Enabled() const { return scratch_ / "enabled"; }

    // vorn-sim's UTF-8 output for the example, with the override files of `dir`.
    std::string Grade(const fs::path& example, const fs::path& dir) const {
        std::string command = std::string(VORN_SIM_PROGRAM) + " " + example.string() + " --dir " + dir.string() + " --utf8";
        test_support::ProgramOutcome run = scratch_.Shell(command);
        EXPECT_EQ(run.ExitCode, 0) << command << "\n" << run.Err;
        return run.Out;
    }

    test_support::ScratchFolder scratch_{"vorn-sample"};
    std::set<std::string> enabled_;  // "section|key" of the entries enabled in Enabled()
};

struct Move {
    const char* Example;
    const char* ScoreBefore;  // the DX9C graphics score line, without and with the sample
    const char* ScoreAfter;
    const char* ResultBefore;  // the last line
    const char* ResultAfter;
};

// GeForce 9800 GT (G92, 112 shaders, 512 MB) on XP: Kepler 5 - 1 against legacy 6.
// GeForce GTX 285 (GT200b, 240 shaders, 1 GB): Kepler 5 against legacy 8, bounded by the
// system score 7.
const Move kMoves[] = {
    {"9800gt-core2-e8400-winxp.ini", "DX9C显卡评分:4\n", "DX9C显卡评分:6\n",
     "VornLV returned 1: DX9C level 4, DX11 level 0\n", "VornLV returned 1: DX9C level 6, DX11 level 0\n"},
    {"gtx285-core2-q9550-win7-64.ini", "DX9C显卡评分:5\n", "DX9C显卡评分:8\n",
     "VornLV returned 3: DX9C level 5, DX11 level 0\n", "VornLV returned 3: DX9C level 7, DX11 level 0\n"},
};

const Move* MoveOf(const fs::path& example) {
    for (const Move& move : kMoves)
        if (example.filename() == move.Example) return &move;
    return nullptr;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(SampleGrading, MovesTheDx10BoardsToTheLegacyFormulaAndNothingElse) {
    std::vector<fs::path> examples = test_support::ExampleProfiles(VORN_SOURCE_DIR);
    ASSERT_GE(examples.size(), 11u);
    size_t moved = 0;
    for (const fs::path& example : examples) {
        std::string before = Grade(example, Without()), after = Grade(example, With());
        const Move* move = MoveOf(example);
        if (move == nullptr) {
            EXPECT_EQ(after, before) << example;
            continue;
        }
        ++moved;
        EXPECT_NE(before.find("Kepler-DX11架构显卡\n"), std::string::npos) << before;
        EXPECT_NE(before.find(move->ScoreBefore), std::string::npos) << before;
        EXPECT_TRUE(EndsWith(before, move->ResultBefore)) << before;
        EXPECT_EQ(after.find("Kepler-DX11架构显卡"), std::string::npos) << after;
        EXPECT_NE(after.find("GXXX-DX10架构显卡\n"), std::string::npos) << after;
        EXPECT_NE(after.find(move->ScoreAfter), std::string::npos) << after;
        EXPECT_TRUE(EndsWith(after, move->ResultAfter)) << after;
    }
    EXPECT_EQ(moved, sizeof kMoves / sizeof kMoves[0]);
}

TEST_F(SampleGrading, ItsCommentedOutEntriesEnabledChangeNoGrade) {
    std::vector<fs::path> examples = test_support::ExampleProfiles(VORN_SOURCE_DIR);
    ASSERT_GE(examples.size(), 11u);
    ASSERT_FALSE(enabled_.empty());
    static const std::regex kBoard("VEN ID: ([0-9a-f]+)\tDEV ID: ([0-9a-f]+)\n");
    size_t boardsEnabled = 0;
    for (const fs::path& example : examples) {
        std::string asWritten = Grade(example, With());
        EXPECT_EQ(Grade(example, Enabled()), asWritten) << example;
        std::smatch board;
        if (std::regex_search(asWritten, board, kBoard) && enabled_.count(board[1].str() + "|" + board[2].str()))
            ++boardsEnabled;
    }
    // Some example's board must be among the entries enabled, or the comparison holds nothing.
    EXPECT_GT(boardsEnabled, 0u);
}

TEST_F(SampleGrading, NamesTheVersionOfTheDatabaseItWasMadeFrom) {
    std::ifstream database(VORN_PCI_IDS, std::ios::binary);
    std::vector<std::string> problems;
    std::string version = ReadPciIds(database, VORN_PCI_IDS, &problems).Version;
    EXPECT_EQ(problems, std::vector<std::string>());
    ASSERT_FALSE(version.empty());
    EXPECT_NE(ReadAll(VORN_SAMPLE_INI).find("(pci.ids) version " + version + ".\r\n"), std::string::npos);
}

}  // namespace
