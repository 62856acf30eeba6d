// The built vorn-explain program on what players send: the commentary of the shipped
// example PCs, printed by vorn-sim, in English with every line read; and the files it
// refuses, and the lines it cannot read, named on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

using test_support::ReadAll;
// Runs the built vorn-explain through a shell and checks its exit status, standard output and
// standard error, byte for byte where the expected text is known. For the example PCs the input is
// made first: Commentary runs vorn-sim on a profile, Write puts the result in the scratch folder
// and Explain hands that file to vorn-explain. The tests of odd lines, line breaks and refusals
// write their input by hand instead and need no vorn-sim. What the steps share is the scratch
// folder of the test.
typedef test_support::ProgramOutcome ProgramRun;

// GoogleTest builds a new fixture object for each test, so the files one test writes are not left
// in the way of the next through this object.
class VornExplainProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so neither program is
        // started without a scratch folder to work in.
        ASSERT_FALSE(scratch_.Empty());
        // An empty folder for override files, so that no file of the test's own folder is seen.
        fs::create_directory(scratch_ / "overrides");
    }

    // The arguments are pasted into the command line as they stand, so the shell splits and
    // interprets them: two paths with a blank between become two arguments, and '' becomes one
    // empty argument. A path with characters special to the shell must be quoted by the caller.
    // The input reaches the program as its standard input.
    ProgramRun Explain(const std::string& arguments, const std::string& input = "") const {
        return scratch_.Shell(std::string(VORN_EXPLAIN_PROGRAM) + " " + arguments, input);
    }

    // The GBK commentary vorn-sim prints for an example PC, and its result line.
    std::string Commentary(const std::string& example) {
        fs::path profile = fs::path(VORN_SOURCE_DIR) / "examples" / "pcs" / (example + ".ini");
        ProgramRun run = scratch_.Shell(std::string(VORN_SIM_PROGRAM) + " " + profile.string() + " --dir " +
                                        (scratch_ / "overrides").string());
        // An EXPECT, since GoogleTest's ASSERT macros return without a value and cannot stand in a
        // function that returns a string. After a failure the caller goes on with whatever was
        // printed, and the test fails all the same.
        EXPECT_EQ(run.ExitCode, 0) << example << "\n" << run.Err;
        return run.Out;
    }

    // Writing a name again replaces the old content, which lets the loops below reuse one file for
    // PC after PC. Each run must therefore end before the next Write.
    fs::path Write(const std::string& name, const std::string& content) {
        fs::path path = scratch_ / name;
        // Binary mode keeps the GBK bytes and the carriage returns as given. The unnamed stream is
        // destroyed at the end of this statement, which flushes and closes the file before a
        // program opens it.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    test_support::ScratchFolder scratch_{"vorn-explain-run"};
};

// Gives the names without their .ini, the form Commentary expects, as it adds the extension
// itself.
std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(VORN_SOURCE_DIR) / "examples" / "pcs"))
        if (entry.path().extension() == ".ini") names.push_back(entry.path().stem().string());
    // A directory iterator promises no order; sorting makes the runs and their failure messages
    // come in the same order everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

// Counts line breaks, so a last line without one is not counted: "a\nb" gives 1.
size_t CountLines(const std::string& text) { return (size_t)std::count(text.begin(), text.end(), '\n'); }

// Example is a profile's name without .ini; English is the whole standard output expected for it,
// compared byte for byte.
struct PinnedEnglish {
    const char* Example;
    const char* English;
};

// Each text holds a DX9C block, a DX11 block and the result line. In these rows each level in the
// result is the lower of its block's two scores: the GTS 450 PC has 5 and 6 for DX9C, giving 5,
// and 1 and 0 for DX11, giving 0. Tabs and doubled blanks, as in "Windows 7  64-bit", belong to
// the expected text and must stay.
const PinnedEnglish kPinned[] = {
    {"hd6870-phenom-ii-x4-965-win7-64",
     "Vendor ID: 1002\tDevice ID: 6738\n"
     "This is an AMD card with driver 13.12 or newer installed\n"
     "Current GINF version: 10000\tThis is an AMD 5 or 6 series card\n"
     "Stream processors: 1120\tSIMD units: 14\n"
     "Physical video memory: 1024 MB\n"
     "Memory bus width: 256 bits\n"
     "GPU clock: 900 MHz\n"
     "Memory clock: 1050 MHz\t Clock printed on the box: 4200 MHz\n"
     "Memory type: GDDR 5\n"
     "DX9C graphics score: 7\n"
     "\n"
     "Processor name: AMD Phenom(tm) II X4 965 Processor\n"
     "Physical processor cores: 4\n"
     "Processor clock: 3400 MHz\n"
     "Physical memory: 8192 MB\n"
     "Operating system: Windows 7/8/8.1 64-bit\n"
     "Processor, memory and system score: 7\n"
     "\n"
     "Vendor ID: 1002\tDevice ID: 6738\n"
     "This is an AMD card with driver 13.12 or newer installed\n"
     "Current GINF version: 10000\tThis is an AMD 5 or 6 series card\n"
     "Stream processors: 1120\tSIMD units: 14\n"
     "Physical video memory: 1024 MB\n"
     "Memory bus width: 256 bits\n"
     "GPU clock: 900 MHz\n"
     "Memory clock: 1050 MHz\t Clock printed on the box: 4200 MHz\n"
     "Memory type: GDDR 5\n"
     "DX11 graphics score: 2\n"
     "\n"
     "Processor name: AMD Phenom(tm) II X4 965 Processor\n"
     "Physical processor cores: 4\n"
     "Processor clock: 3400 MHz\n"
     "Physical memory: 8192 MB\n"
     "Operating system: Windows 7  64-bit\n"
     "Processor, memory and system score: 3\n"
     "\n"
     "VornLV returned 3: DX9C level 7, DX11 level 2\n"},
    {"gtx970-i7-4790k-win10-64",
     "Vendor ID: 10de\tDevice ID: 13c2\n"
     "This PC has a GeForce GTX 970 graphics card\n"
     "Memory type GDDR5\tKepler-DX11-architecture card\n"
     "Physical video memory: 4096 MB\n"
     "Stream processors: 1664\n"
     "Memory bus width: 256 bits\n"
     "DX9C graphics score: 10\n"
     "\n"
     "Processor name: Intel(R) Core(TM) i7-4790K CPU @ 4.00GHz\n"
     "Physical processor cores: 4\n"
     "Logical processors: 8, hyper-threading supported\n"
     "Processor clock: 3998 MHz\n"
     "Physical memory: 16320 MB\n"
     "Operating system: Windows 10 64-bit\n"
     "Processor, memory and system score: 10\n"
     "\n"
     "Vendor ID: 10de\tDevice ID: 13c2\n"
     "This PC has a GeForce GTX 970 graphics card\n"
     "Memory type GDDR5\tMaxwell-architecture card\n"
     "Physical video memory: 4096 MB (nominal size)\t 3072 MB actually usable\n"
     "Stream processors: 1664\n"
     "Memory bus width: 192 bits\n"
     "DX11 graphics score: 4\n"
     "\n"
     "Processor name: Intel(R) Core(TM) i7-4790K CPU @ 4.00GHz\n"
     "Physical processor cores: 4\n"
     "Logical processors: 8, hyper-threading supported\n"
     "Processor clock: 3998 MHz\n"
     "Physical memory: 16320 MB\n"
     "Operating system: Windows 10 64-bit\n"
     "Processor, memory and system score: 7\n"
     "\n"
     "VornLV returned 3: DX9C level 10, DX11 level 4\n"},
    {"gts450-i3-2100-win7-32",
     "Vendor ID: 10de\tDevice ID: 0dc4\n"
     "This PC has a GeForce GTS 450 graphics card\n"
     "Memory type GDDR5\tKepler-DX11-architecture card\n"
     "Physical video memory: 1024 MB\n"
     "Stream processors: 192\n"
     "Memory bus width: 128 bits\n"
     "DX9C graphics score: 5\n"
     "\n"
     "Processor name: Intel(R) Core(TM) i3-2100 CPU @ 3.10GHz\n"
     "Physical processor cores: 2\n"
     "Logical processors: 4, hyper-threading supported\n"
     "Processor clock: 3093 MHz\n"
     "Physical memory: 3328 MB\n"
     "Operating system: Windows 7/8/8.1 32-bit\n"
     "Processor, memory and system score: 6\n"
     "\n"
     "Vendor ID: 10de\tDevice ID: 0dc4\n"
     "This PC has a GeForce GTS 450 graphics card\n"
     "Memory type GDDR5\tMaxwell-architecture card\n"
     "Physical video memory: 1024 MB\n"
     "Stream processors: 192\n"
     "Memory bus width: 128 bits\n"
     "DX11 graphics score: 1\n"
     "\n"
     "Processor name: Intel(R) Core(TM) i3-2100 CPU @ 3.10GHz\n"
     "Physical processor cores: 2\n"
     "Logical processors: 4, hyper-threading supported\n"
     "Processor clock: 3093 MHz\n"
     "Physical memory: 3328 MB\n"
     "Operating system: Windows 7  32-bit\n"
     "4 GB of memory not detected: if 4 GB is fitted, enable the PAE and AWE large-memory modes\n"
     "Processor, memory and system score: 0\n"
     "\n"
     "VornLV returned 3: DX9C level 5, DX11 level 0\n"},
};

// Both programs run here, so a change to what vorn-sim prints fails this test just as a change to
// the English wording does.
TEST_F(VornExplainProgram, GivesThePinnedEnglishOfExamplePcs) {
    for (const PinnedEnglish& pinned : kPinned) {
        ProgramRun run = Explain(Write("commentary", Commentary(pinned.Example)).string());
        EXPECT_EQ(run.ExitCode, 0) << pinned.Example;
        EXPECT_EQ(run.Err, "") << pinned.Example;
        EXPECT_EQ(run.Out, pinned.English) << pinned.Example;
    }
}

TEST_F(VornExplainProgram, ReadsEveryLineOfEveryExamplePc) {
    std::vector<std::string> examples = ExampleNames();
    // Without a least number, a folder that was moved or emptied would let the loop below pass
    // with nothing checked.
    EXPECT_GE(examples.size(), 10u);
    for (const std::string& example : examples) {
        std::string commentary = Commentary(example);
        ProgramRun run = Explain(Write("commentary", commentary).string());
        EXPECT_EQ(run.ExitCode, 0) << example << "\n" << run.Out;
        EXPECT_EQ(run.Err, "") << example;
        // One line out for each line in: this catches a line dropped, joined or split, which the
        // exit status alone would not show.
        EXPECT_EQ(CountLines(run.Out), CountLines(commentary)) << example;
        // The processors' and boards' names are ASCII, so any other byte is Chinese left over.
        EXPECT_TRUE(std::all_of(run.Out.begin(), run.Out.end(), [](char c) { return (unsigned char)c < 0x80; }))
            << example << "\n" << run.Out;
    }
}

// Leaving out the file and giving "-" must both read standard input and print what the file itself
// gives.
TEST_F(VornExplainProgram, ReadsStandardInputAsItReadsAFile) {
    fs::path commentary = Write("commentary", Commentary("rx5700xt-ryzen5-3600-win10-64"));
    ProgramRun fromFile = Explain(commentary.string());
    ProgramRun fromInput = Explain("", ReadAll(commentary));
    ProgramRun fromDash = Explain("-", ReadAll(commentary));
    EXPECT_EQ(fromFile.ExitCode, 0);
    // A line known to be in this PC's English, so that three equal but empty outputs cannot pass.
    EXPECT_NE(fromFile.Out.find("Logical processors: 12, AMD Ryzen architecture\n"), std::string::npos);
    EXPECT_EQ(fromInput.Out, fromFile.Out);
    EXPECT_EQ(fromDash.Out, fromFile.Out);
}

TEST_F(VornExplainProgram, NamesEachLineItPassesThroughUnread) {
    fs::path sent = Write("sent.txt", "DX9C显卡评分:2\r\nthe game picked low settings\r\n" + std::string(70000, 'x') +
                                          "\r\nCPU,内存,系统评分:6\r\n");
    ProgramRun run = Explain(sent.string());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "DX9C graphics score: 2\n?? the game picked low settings\n?? " + std::string(70000, 'x') +
                           "\nProcessor, memory and system score: 6\n");
    // The two reasons differ, come in line order and name the file by the path it was given.
    EXPECT_EQ(run.Err, sent.string() + ":2: no text of the library, passed through unread\n" + sent.string() +
                           ":3: line longer than 65536 bytes, passed through unread\n");
}

// Each line break a Windows text tool knows ends a line; whatever a line holds, no control
// character of it reaches the terminal, neither in what is printed nor in the file's name.
TEST_F(VornExplainProgram, EndsLinesAtEveryLineBreakAndEscapesControlCharacters) {
    struct Case {
        std::string Input, Out, Err;
        int ExitCode;
    };
    // The part of the message after the name and line number, which each expectation puts in
    // front.
    const std::string unread = ": no text of the library, passed through unread\n";
    // Two carriage returns in a row give an empty line, and a missing last break stays missing. A
    // tab passes unescaped. A control character inside a line that is read is escaped too, yet the
    // status stays 0. The row with a zero byte gives its length, 5, because a string built from
    // the bare literal would end after the "a".
    const Case cases[] = {
        {"DX9C显卡评分:2\rCPU,内存,系统评分:6\r", "DX9C graphics score: 2\nProcessor, memory and system score: 6\n", "", 0},
        {"DX9C显卡评分:2\r\rCPU,内存,系统评分:6", "DX9C graphics score: 2\n\nProcessor, memory and system score: 6", "",
         0},
        {"DX9C显卡评分:2\r\nCPU,内存,系统评分:6\n", "DX9C graphics score: 2\nProcessor, memory and system score: 6\n", "", 0},
        {"\x1b[31mred\x07\x7f\ttab\n", "?? \\x1B[31mred\\x07\\x7F\ttab\n", "stdin:1" + unread, 1},
        {"本机为 \x1b]0;title\x07 显卡\n", "This PC has a \\x1B]0;title\\x07 graphics card\n", "", 0},
        {std::string("a\0b\x01\x1f", 5) + "\n", "?? a\\x00b\\x01\\x1F\n", "stdin:1" + unread, 1},
    };
    for (const Case& c : cases) {
        ProgramRun run = Explain("", c.Input);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Input;
        EXPECT_EQ(run.Out, c.Out) << c.Input;
        EXPECT_EQ(run.Err, c.Err) << c.Input;
    }
    // The escape character is in the file's name this time, and the message must show it as \x1B.
    fs::path named = Write("a\x1b[2Jb", "no commentary\n");
    ProgramRun run = Explain(test_support::Quoted(named.string()));
    EXPECT_EQ(run.Err, (scratch_ / "a\\x1B[2Jb").string() + ":1" + unread);
}

TEST_F(VornExplainProgram, RefusesWhatIsNoCommentaryAndPrintsNothing) {
    const std::string usage = "usage: vorn-explain [FILE]\n"
                              "       vorn-explain --version\n"
                              "Prints the commentary in FILE (standard input without one) in English.\n"
                              "Exit status: 0 every line read, 1 some lines passed through unread, 2 nothing read.\n";
    // One byte over the limit: 4 * 1024 * 1024 + 1 = 4194305.
    const std::string large = Write("large", std::string(4 * 1024 * 1024 + 1, '\n')).string();
    // Exactly 4194304 bytes, the largest input accepted. It also serves as a valid FILE given
    // twice below, so that the refusal there can only be for the number of files.
    const std::string limit = Write("limit", std::string(4 * 1024 * 1024, '\n')).string();
    const std::string missing = (scratch_ / "missing").string();
    const std::string empty = Write("empty", "").string();
    // Nothing but a UTF-8 byte order mark, which must count as an empty file although it is three
    // bytes long.
    const std::string byteOrderMark = Write("mark", "\xEF\xBB\xBF").string();
    struct Case {
        std::string Arguments;
        std::string Err;
        // Rows that leave this out run with empty standard input, which is what the "stdin: empty"
        // row tests.
        std::string Input = "";  // standard input
    };
    // The usage text follows only the mistakes in the command line; a file that cannot be used
    // gets its one line alone. A directory can be opened but not read, hence "cannot read" there
    // and "cannot open" for the missing file.
    const Case cases[] = {
        {large, large + ": larger than 4 MiB, not a commentary\n"},
        {"", "stdin: larger than 4 MiB, not a commentary\n", ReadAll(large)},
        {missing, missing + ": cannot open: No such file or directory\n"},
        {empty, empty + ": empty, no commentary\n"},
        {byteOrderMark, byteOrderMark + ": empty, no commentary\n"},
        {"", "stdin: empty, no commentary\n"},
        {scratch_.Path().string(), scratch_.Path().string() + ": cannot read: Is a directory\n"},
        {limit + " " + limit, "vorn-explain: one FILE only\n" + usage},
        {"--english", "vorn-explain: unknown option --english\n" + usage},
        {"''", "vorn-explain: an empty FILE\n" + usage},
    };
    for (const Case& c : cases) {
        ProgramRun run = Explain(c.Arguments, c.Input);
        EXPECT_EQ(run.ExitCode, 2) << c.Arguments;
        EXPECT_EQ(run.Out, "") << c.Arguments;
        EXPECT_EQ(run.Err, c.Err) << c.Arguments;
    }
    ProgramRun atLimit = Explain(limit);
    EXPECT_EQ(atLimit.ExitCode, 0);
    // Empty lines are printed as empty lines, so the output is as long as the input, and nothing
    // was cut at the limit.
    EXPECT_EQ(atLimit.Out.size(), 4u * 1024 * 1024);
}

}  // namespace
