// Every host tool answers --version with its name and the project's version, and --help with
// its usage, on standard output with exit status 0, and names --version in its usage text;
// anything after either is refused, and an output that cannot be written is an error. A command
// line it cannot take is refused with what is wrong on a line before the usage.
#include <gtest/gtest.h>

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
