// Every host tool answers --version with its name and the project's version, and --help with
// its usage, on standard output with exit status 0, and names --version in its usage text;
// anything after either is refused, and an output that cannot be written is an error. A command
// line it cannot take is refused with what is wrong on a line before the usage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "program_run.h"
#include "version.h"

namespace {

struct Program {
    const char* Name;
    const char* Path;
};

const Program kPrograms[] = {
    {"vorn-sim", VORN_SIM_PROGRAM},
    {"vorn-fleet", VORN_FLEET_PROGRAM},
    {"vorn-explain", VORN_EXPLAIN_PROGRAM},
    {"fleet-population", FLEET_POPULATION_PROGRAM},
    {"sample-overrides", SAMPLE_OVERRIDES_PROGRAM},
};

TEST(ProgramVersion, EachToolPrintsItsNameAndTheProjectVersion) {
    test_support::ScratchFolder scratch("vorn-version");
    ASSERT_FALSE(scratch.Empty());
    for (const Program& program : kPrograms) {
        const std::string name = program.Name, path = program.Path;
        test_support::ProgramOutcome asked = scratch.Shell(path + " --version");
        EXPECT_EQ(asked.ExitCode, 0) << name;
        EXPECT_EQ(asked.Out, name + " " + VORN_VERSION_TEXT + "\n");
        EXPECT_EQ(asked.Err, "") << name;

        test_support::ProgramOutcome usage = scratch.Shell(path + " --no-such-option");
        EXPECT_EQ(usage.ExitCode, 2) << name;
        EXPECT_NE(usage.Err.find("       " + name + " --version\n"), std::string::npos) << name << ": " << usage.Err;

        // A full standard output is said, not passed over as success.
        test_support::ProgramOutcome full = scratch.Shell("{ " + path + " --version >/dev/full; }");
        EXPECT_EQ(full.ExitCode, 2) << name;
        EXPECT_EQ(full.Err, name + ": cannot write to standard output\n") << name;

        test_support::ProgramOutcome more = scratch.Shell(path + " --version --version");
        EXPECT_EQ(more.ExitCode, 2) << name;
        EXPECT_EQ(more.Out, "") << name;

        test_support::ProgramOutcome help = scratch.Shell(path + " --help");
        EXPECT_EQ(help.ExitCode, 0) << name;
        EXPECT_EQ(help.Out.rfind("usage: " + name + " ", 0), 0u) << name << ": " << help.Out;
        EXPECT_NE(help.Out.find("       " + name + " --version\n"), std::string::npos) << name << ": " << help.Out;
        EXPECT_EQ(help.Err, "") << name;

        test_support::ProgramOutcome helpFull = scratch.Shell("{ " + path + " --help >/dev/full; }");
        EXPECT_EQ(helpFull.ExitCode, 2) << name;
        EXPECT_EQ(helpFull.Err, name + ": cannot write to standard output\n") << name;
    }
}

// A program of commands answers COMMAND --help with that command's usage alone: its line of the
// whole usage and the notes on what it reads.
TEST(ProgramUsage, EachCommandAnswersHelpWithItsOwnUsage) {
    test_support::ScratchFolder scratch("vorn-command-help");
    ASSERT_FALSE(scratch.Empty());
    const std::string fleet = VORN_FLEET_PROGRAM;
    const std::string whole = scratch.Shell(fleet + " --help").Out;
    const struct {
        const char* Arguments;
        const char* Note;  // a line of the notes it has
    } cases[] = {
        {"grade --help", "INPUT: "},  {"compare --help", "--progress: "}, {"boards -h", "INPUT: "},
        {"check --help", "INPUT: "}, {"merge --help", "REPORT: "},
    };
    for (const auto& c : cases) {
        std::string command = std::string(c.Arguments).substr(0, std::string(c.Arguments).find(' '));
        test_support::ProgramOutcome help = scratch.Shell(fleet + " " + c.Arguments);
        EXPECT_EQ(help.ExitCode, 0) << c.Arguments << ": " << help.Err;
        EXPECT_EQ(help.Err, "") << c.Arguments;
        std::string synopsis = help.Out.substr(0, help.Out.find('\n') + 1);
        EXPECT_EQ(synopsis.rfind("usage: vorn-fleet " + command + " ", 0), 0u) << c.Arguments << ": " << help.Out;
        const std::string line = synopsis.substr(std::min(synopsis.size(), std::string("usage: ").size()));
        EXPECT_NE(whole.find(line), std::string::npos)
            << c.Arguments << ": not a line of the whole usage";
        EXPECT_EQ(help.Out.find("vorn-fleet ", synopsis.size()), std::string::npos) << "another command: " << help.Out;
        EXPECT_NE(help.Out.find("\n" + std::string(c.Note)), std::string::npos) << c.Arguments << ": " << help.Out;
    }
    test_support::ProgramOutcome unknown = scratch.Shell(fleet + " nosuch --help");
    EXPECT_EQ(unknown.ExitCode, 2);
    EXPECT_EQ(unknown.Err.substr(0, unknown.Err.find('\n')), "vorn-fleet: unknown command nosuch: grade, compare, boards, check, merge or serve");
}

// The first line of what a refused command line writes; the usage follows it.
TEST(ProgramUsage, ARefusedCommandLineSaysWhatIsWrongBeforeTheUsage) {
    test_support::ScratchFolder scratch("vorn-usage");
    ASSERT_FALSE(scratch.Empty());
    struct Case {
        const char* Path;
        std::string Arguments;
        std::string FirstLine;
    };
    const Case cases[] = {
        {VORN_SIM_PROGRAM, "--no-such-option", "vorn-sim: unknown option --no-such-option"},
        {VORN_SIM_PROGRAM, "", "vorn-sim: no PROFILE"},
        {VORN_FLEET_PROGRAM, "grade --no-such-option", "vorn-fleet: unknown option --no-such-option"},
        {VORN_EXPLAIN_PROGRAM, "--no-such-option", "vorn-explain: unknown option --no-such-option"},
        {VORN_EXPLAIN_PROGRAM, "a b", "vorn-explain: one FILE only"},
        {FLEET_POPULATION_PROGRAM, "10 7", "fleet-population: COUNT, SEED and a PROFILE or more are needed"},
        {FLEET_POPULATION_PROGRAM, "ten 7 a.ini", "fleet-population: COUNT ten is not a whole number from 0 to 10000000"},
        {SAMPLE_OVERRIDES_PROGRAM, "--no-such-option x", "sample-overrides: unknown option --no-such-option"},
        {SAMPLE_OVERRIDES_PROGRAM, "pci.ids", "sample-overrides: PCI_IDS and OUT are needed"},
    };
    for (const Case& c : cases) {
        std::string program = std::string(c.Path) + " " + c.Arguments;
        test_support::ProgramOutcome run = scratch.Shell(program);
        EXPECT_EQ(run.ExitCode, 2) << program;
        EXPECT_EQ(run.Out, "") << program;
        EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), c.FirstLine) << program;
        EXPECT_NE(run.Err.find("\nusage: "), std::string::npos) << program << ": " << run.Err;
    }
}

}  // namespace
