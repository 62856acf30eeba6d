// What vorn-sim and vorn-fleet (grade, compare, check) say of an override file that Windows
// reads otherwise than it looks: a warning on standard error naming the file (and the line),
// the PCs still graded as Windows reads the file, the exit status that of a run without it.
#include "fleet_runner.h"

namespace {

using namespace fleet_test;

const char kLaptop[] = "/examples/intel-hd4600-laptop-i7-4710hq-win81-64.ini";  // board 8086:0416

std::string Utf16Le(const std::string& ascii, bool withMark) {
    std::string bytes = withMark ? "\xFF\xFE" : "";
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

struct FolderCase {
    const char* What;
    const char* File;
    std::string Bytes;
    std::vector<std::string> Warnings;  // what standard error says, after the folder's name and "/"
};

class OverrideWarnings : public FleetTest {
  protected:
    // The command lines that read the folder DIR, each with the output a clean folder gives.
    std::vector<std::string> Commands(const std::string& folder) const {
        std::string laptop = Quoted(std::string(VORN_SOURCE_DIR) + kLaptop), dir = Quoted(folder);
        return {Quoted(VORN_SIM_PROGRAM) + " " + laptop + " --dir " + dir,
                Quoted(VORN_FLEET_PROGRAM) + " grade --dir " + dir + " " + laptop,
                Quoted(VORN_FLEET_PROGRAM) + " compare --before " + Quoted(Folder("none").string()) + " --after " +
                    dir + " " + laptop,
                Quoted(VORN_FLEET_PROGRAM) + " check --dir " + dir + " " + laptop};
    }
};

TEST_F(OverrideWarnings, EachProgramNamesTheFileAndGradesOn) {
    const FolderCase cases[] = {
        {"ANSI text", "evalPerformance.ini", "[8086]\r\n0416=5\r\n", {}},
        {"UTF-16LE with its mark", "evalPerformance.ini", Utf16Le("[8086]\r\n0416=5\r\n", true), {}},
        {"a UTF-8 mark before the first section", "evalPerformance.ini", "\xEF\xBB\xBF[8086]\r\n0416=5\r\n",
         {"evalPerformance.ini:1: a UTF-8 byte order mark, which Windows reads as the start of line 1: the "
          "section [8086] there is not found, nor the entries under it"}},
        {"a UTF-16BE mark", "Tolkgameset.ini", std::string("\xFE\xFF\0[\0B\0V\0]", 10),
         {"Tolkgameset.ini: a UTF-16 BE byte order mark: Windows reads the file as ANSI text and finds none of its "
          "entries"}},
        {"UTF-16LE without its mark", "evalPerformance.ini", Utf16Le("[8086]\r\n0416=5\r\n", false),
         {"evalPerformance.ini: UTF-16 LE text without a byte order mark"}},
    };
    for (const FolderCase& c : cases) {
        fs::path folder = Folder("overrides");
        fs::remove_all(folder);
        fs::create_directory(folder);
        WriteAll(folder / c.File, c.Bytes);
        for (const std::string& command : Commands(folder.string())) {
            SCOPED_TRACE(std::string(c.What) + ": " + command);
            Outcome run = Shell(command);
            EXPECT_EQ(run.ExitCode, 0) << run.Err;
            EXPECT_NE(run.Out, "");
            if (c.Warnings.empty()) {
                EXPECT_EQ(run.Err, "");
            }
            for (const std::string& warning : c.Warnings) {
                std::string named = folder.string() + "/" + warning;
                EXPECT_EQ(run.Err.rfind(named, 0), 0u) << run.Err;
                EXPECT_EQ(run.Err.find(named, 1), std::string::npos) << "said more than once:\n" << run.Err;
            }
        }
    }
}

TEST_F(OverrideWarnings, VornSimNamesAFileOfTheCurrentDirectoryByItsName) {
    fs::create_directory(Folder("overrides"));
    WriteAll(Folder("overrides") / "evalPerformance.ini", "\xEF\xBB\xBF; boards\r\n[8086]\r\n0416=5\r\n");
    Outcome run = Shell("cd " + Quoted(Folder("overrides").string()) + " && " + Quoted(VORN_SIM_PROGRAM) + " " +
                        Quoted(std::string(VORN_SOURCE_DIR) + kLaptop));
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err.rfind("evalPerformance.ini:1: a UTF-8 byte order mark", 0), 0u) << run.Err;
    // The section on line 2 is found, as Windows finds it.
    EXPECT_NE(run.Out.find("DX9C显卡评分:5\n"), std::string::npos) << run.Out;
}

}  // namespace
