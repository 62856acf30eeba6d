// Every host tool answers --version with its name and the project's version, on standard
// output, and names the option in its usage text; anything after it is refused, and an output
// that cannot be written is an error.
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
    }
}

}  // namespace
