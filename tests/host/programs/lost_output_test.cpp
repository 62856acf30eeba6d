// What the host tools print is never lost quietly: a standard output that cannot take it all
// (a full disk, whatever the output's size) is said on standard error with exit status 2;
// fleet-population refuses a COUNT or SEED it cannot mean; and the text shown on a terminal
// has its control characters escaped.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "text_encoding.h"

namespace {

// Each row pairs a text with its escaped form: the escape is a backslash, an x and two upper-case
// hexadecimal digits, so ESC becomes \x1B. A backslash already in the text stays single, so the
// shown form can't be turned back into the original with certainty.
TEST(EscapeControlCharacters, EscapesC0ControlsButTabAndLineFeedAndDel) {
    struct Case {
        std::string Text, Shown;
    };
    // The nul row gives its length, 3 + 1 + 3 = 7, because a string built from the bare literal
    // would end at the nul. The spaces after \x07 and \x7f matter too: a hexadecimal escape in C++
    // takes in as many hexadecimal digits as follow it, so "\x07cr" would swallow the c.
    const Case cases[] = {
        {"plain text, 中文 and \\ stay", "plain text, 中文 and \\ stay"},
        {"tab\tand\nline feed", "tab\tand\nline feed"},
        {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
        {"bell\x07 cr\r del\x7f us\x1f", "bell\\x07 cr\\x0D del\\x7F us\\x1F"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x80\xff", "\x80\xff"},  // not ASCII: left to the encoding
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeControlCharacters(c.Text), c.Shown) << c.Shown;
}

TEST(LostOutput, EveryToolSaysItCouldNotWriteItsOutput) {
    test_support::ScratchFolder scratch("vorn-lost-output");
    ASSERT_FALSE(scratch.Empty());
    const std::string example = std::string(VORN_SOURCE_DIR) + "/examples/pcs/gtx970-i7-4790k-win10-64.ini";
    // The pattern reaches the command unquoted, so that the shell expands it into one PROFILE
    // argument per example; quoted, the program would get the asterisk itself.
    const std::string examples = std::string(VORN_SOURCE_DIR) + "/examples/pcs/*.ini";
    test_support::WriteAll(scratch / "commentary", "DX9C显卡评分:2\n");
    test_support::WriteAll(scratch / "pci.ids", "10de  NVIDIA Corporation\n");
    test_support::WriteAll(scratch / "unread", "DX9C显卡评分:2\nnot the library's\n");
    struct Case {
        // Rows that give two members leave Before empty: the tool is then expected to say nothing
        // but the lost output.
        std::string Program, Command, Before = "";  // Before: what standard error says first
    };
    const std::string dir = " --dir " + scratch.Path().string();
    const Case cases[] = {
        {"vorn-sim", std::string(VORN_SIM_PROGRAM) + " " + example + dir},
        {"vorn-sim", std::string(VORN_SIM_PROGRAM) + " " + example + dir + " --english"},
        {"vorn-explain", std::string(VORN_EXPLAIN_PROGRAM) + " " + (scratch / "commentary").string()},
        {"vorn-explain", std::string(VORN_EXPLAIN_PROGRAM) + " " + (scratch / "unread").string(),
         (scratch / "unread").string() + ":2: no text of the library, passed through unread\n"},
        // One line, far less than a buffer, and some 700 KB, many buffers.
        {"fleet-population", std::string(FLEET_POPULATION_PROGRAM) + " 1 7 " + examples},
        {"fleet-population", std::string(FLEET_POPULATION_PROGRAM) + " 1000 7 " + examples},
        // The sample is in place; the line that says so is lost.
        {"sample-overrides", std::string(SAMPLE_OVERRIDES_PROGRAM) + " " + (scratch / "pci.ids").string() + " " +
                                 (scratch / "sample.ini").string()},
    };
    // /dev/full fails each write with "no space left on device". Small output may sit in a buffer
    // until the last flush, so a tool that checks its writes but not that flush would pass the
    // long rows and fail the short ones.
    for (const Case& c : cases) {
        // The inner redirection wins over the one Shell adds.
        test_support::ProgramOutcome run = scratch.Shell("{ " + c.Command + " >/dev/full; }");
        EXPECT_EQ(run.ExitCode, 2) << c.Command;
        // The whole of standard error is compared, so a message said twice fails as well as one
        // left out.
        EXPECT_EQ(run.Err, c.Before + c.Program + ": cannot write to standard output\n") << c.Command;
    }
}

TEST(FleetPopulation, RefusesACountOrSeedItCannotMean) {
    test_support::ScratchFolder scratch("fleet-population-run");
    ASSERT_FALSE(scratch.Empty());
    const std::string example = std::string(VORN_SOURCE_DIR) + "/examples/pcs/gtx970-i7-4790k-win10-64.ini";
    const std::string usage =
        "usage: fleet-population [--id-prefix P] COUNT SEED PROFILE...\n"
        "       fleet-population [--id-prefix P] --boards PCI_IDS COUNT SEED\n"
        "       fleet-population --version\n"
        "COUNT: 0 to 10000000 PCs; SEED: 0 to 4294967295.\n"
        "--boards: PCs on the display boards of PCI_IDS (Debian's is /usr/share/misc/pci.ids),\n"
        "  each board's share falling as a power law of its rank.\n"
        "--id-prefix: ids P0000001, P0000002... (gen-0000001... without it); P is 1 to 32\n"
        "  letters, digits, '-', '_' or '.'.\n";
    // Appended straight after the refused text, with its own leading space; for the empty COUNT
    // the message therefore has two spaces in a row.
    const std::string count = " is not a whole number from 0 to 10000000\n";
    const std::string seed = " is not a whole number from 0 to 4294967295\n";
    struct Case {
        std::string Arguments, Err;
    };
    // The large numbers would look valid after wrapping: 18446744073709551621 is 2^64 + 5 and
    // would become 5, and 4294967296 is 2^32 and would become 0. The quotes in the '' row are the
    // shell's, and pass an empty argument.
    const Case cases[] = {
        {"-5 1", "fleet-population: COUNT -5" + count + usage},
        {"10000001 1", "fleet-population: COUNT 10000001" + count + usage},
        {"18446744073709551621 1", "fleet-population: COUNT 18446744073709551621" + count + usage},
        {"+5 1", "fleet-population: COUNT +5" + count + usage},
        {"5x 1", "fleet-population: COUNT 5x" + count + usage},
        {"'' 1", "fleet-population: COUNT " + count + usage},
        {"1 abc", "fleet-population: SEED abc" + seed + usage},
        {"1 -1", "fleet-population: SEED -1" + seed + usage},
        {"1 4294967296", "fleet-population: SEED 4294967296" + seed + usage},
        {"1", "fleet-population: COUNT, SEED and a PROFILE or more are needed\n" + usage},
    };
    // The example path is appended to each row. In the last row it lands in SEED's place, and the
    // expected message shows that the number of arguments is checked before SEED is read.
    for (const Case& c : cases) {
        test_support::ProgramOutcome run =
            scratch.Shell(std::string(FLEET_POPULATION_PROGRAM) + " " + c.Arguments + " " + example);
        EXPECT_EQ(run.ExitCode, 2) << c.Arguments;
        EXPECT_EQ(run.Out, "") << c.Arguments;
        EXPECT_EQ(run.Err, c.Err) << c.Arguments;
    }
    // The limits themselves are taken.
    test_support::ProgramOutcome none = scratch.Shell(std::string(FLEET_POPULATION_PROGRAM) + " 0 4294967295 " + example);
    // A COUNT of 0 is a success with no output, not a usage error.
    EXPECT_EQ(none.ExitCode, 0) << none.Err;
    EXPECT_EQ(none.Out, "");
    test_support::ProgramOutcome two = scratch.Shell(std::string(FLEET_POPULATION_PROGRAM) + " 2 4294967295 " + example);
    EXPECT_EQ(two.ExitCode, 0) << two.Err;
    // rfind from position 0 can match only at the very start, so this is a test for a prefix. The
    // newline in the next search shows that the second PC begins a line of its own.
    EXPECT_EQ(two.Out.rfind("{\"id\":\"gen-0000001\"", 0), 0u) << two.Out;
    EXPECT_NE(two.Out.find("\n{\"id\":\"gen-0000002\""), std::string::npos) << two.Out;
}

}  // namespace
