// The built sample-overrides program: a database with a bad line is reported line by line and
// still makes its sample from the rest, with exit status 1; usage errors and files that cannot
// be opened or written make nothing and exit with 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

using test_support::ReadAll;
// Runs the built sample-overrides binary on small databases and checks its exit status, both
// output streams and the files it leaves. The fixture supplies a scratch folder and Start, which
// runs the program and returns a ProgramRun to compare. One test follows a database with a bad
// line through to a finished sample; the other goes through command lines that must produce
// nothing.
typedef test_support::ProgramOutcome ProgramRun;

class SampleOverridesProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(scratch_.Empty()); }

    // The arguments are joined on unquoted, so spaces divide them: a database followed by " a b"
    // arrives as three arguments. A path with a space in it would be split as well.
    ProgramRun Start(const std::string& arguments) const {
        return scratch_.Shell(std::string(SAMPLE_OVERRIDES_PROGRAM) + " " + arguments);
    }

    test_support::ScratchFolder scratch_{"sample-overrides"};
};

TEST_F(SampleOverridesProgram, ReportsBadLinesAndStillMakesTheSampleFromTheRest) {
    const fs::path database = scratch_ / "pci.ids", sample = scratch_ / "sample.ini";
    std::ofstream(database) << "#\tVersion: 2023.04.10\n10de  NVIDIA Corporation\n\t0605 G92\n"
                               "\t05e3  GT200b [GeForce GTX 285]\n";
    ProgramRun run = Start(database.string() + " " + sample.string());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, database.string() +
                           ":3: expected a device: a tab, four hexadecimal digits, two spaces and a name\n");
    // Only 05e3 is counted, under [legacyNV] although it is listed below vendor 10de; the rejected
    // 0605 adds to no section.
    EXPECT_EQ(run.Out, sample.string() + " from pci.ids 2023.04.10: [legacyNV] 1, [10de] 0, [1002] 0, [8086] 0 devices\n");
    // The line breaks on both sides show that the entry has a line to itself and that lines end in
    // CR LF.
    EXPECT_NE(ReadAll(sample).find("\r\n05e3=1\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(sample.string() + ".partial"));
}

TEST_F(SampleOverridesProgram, MakesNothingWithoutItsFiles) {
    const std::string database = (scratch_ / "pci.ids").string(), missing = (scratch_ / "missing").string();
    // This database has no bad line, so it gives the cases below no failure of their own.
    std::ofstream(database) << "10de  NVIDIA Corporation\n";
    const std::string usage = "usage: sample-overrides PCI_IDS OUT\n"
                              "       sample-overrides --version\n";
    struct Case {
        std::string Arguments, Err;
    };
    // The last case names a folder that was never created. Its error mentions the .partial name
    // because that is the file the program tries to write.
    const Case cases[] = {
        {"", "sample-overrides: PCI_IDS and OUT are needed\n" + usage},
        {database, "sample-overrides: PCI_IDS and OUT are needed\n" + usage},
        {database + " a b", "sample-overrides: PCI_IDS and OUT only\n" + usage},
        {database + " --out", "sample-overrides: unknown option --out\n" + usage},
        {missing + " " + (scratch_ / "out.ini").string(), missing + ": cannot open\n"},
        {database + " " + missing + "/out.ini", missing + "/out.ini.partial: cannot write\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run = Start(c.Arguments);
        EXPECT_EQ(run.ExitCode, 2) << c.Arguments;
        EXPECT_EQ(run.Out, "") << c.Arguments;
        EXPECT_EQ(run.Err, c.Err) << c.Arguments;
    }
    EXPECT_FALSE(fs::exists(scratch_ / "out.ini"));
}

}  // namespace
