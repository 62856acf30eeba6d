// The built sample-overrides program: a database with a bad line is reported line by line and
// still makes its sample from the rest, with exit status 1; usage errors and files that cannot
// be opened or written make nothing and exit with 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

using test_support::ReadAll;
typedef test_support::ProgramOutcome ProgramRun;

// GoogleTest builds a new fixture object for each test, so each one starts with its own scratch_
// and sees no files from another.
class SampleOverridesProgram : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // folder.
    void SetUp() override { ASSERT_FALSE(scratch_.Empty()); }

    // The shell splits the arguments at spaces, so one string can hold none, one or several of
    // them.
    ProgramRun Start(const std::string& arguments) const {
        return scratch_.Shell(std::string(SAMPLE_OVERRIDES_PROGRAM) + " " + arguments);
    }

    test_support::ScratchFolder scratch_{"sample-overrides"};
};

// The third line of the database has one space before G92 where two are required; the good device
// on the line after it must still be read.
TEST_F(SampleOverridesProgram, ReportsBadLinesAndStillMakesTheSampleFromTheRest) {
    const fs::path database = scratch_ / "pci.ids", sample = scratch_ / "sample.ini";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program starts.
    std::ofstream(database) << "#\tVersion: 2023.04.10\n10de  NVIDIA Corporation\n\t0605 G92\n"
                               "\t05e3  GT200b [GeForce GTX 285]\n";
    ProgramRun run = Start(database.string() + " " + sample.string());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, database.string() +
                           ":3: expected a device: a tab, four hexadecimal digits, two spaces and a name\n");
    // Only 05e3 is counted; the rejected 0605, also a legacy board, leaves no trace in the totals.
    EXPECT_EQ(run.Out, sample.string() + " from pci.ids 2023.04.10: [legacyNV] 1, [10de] 0, [1002] 0, [8086] 0 devices\n");
    // The line break in front rules out an entry that is commented out, which would have a
    // semicolon there.
    EXPECT_NE(ReadAll(sample).find("\r\n05e3=1\r\n"), std::string::npos);
    // The sample is written to OUT.partial and renamed to OUT, so a finished run leaves no partial
    // file.
    EXPECT_FALSE(fs::exists(sample.string() + ".partial"));
}

TEST_F(SampleOverridesProgram, MakesNothingWithoutItsFiles) {
    // The missing path serves twice: as a database that can't be opened, and as a folder that
    // isn't there, so that OUT.partial can't be created in it.
    const std::string database = (scratch_ / "pci.ids").string(), missing = (scratch_ / "missing").string();
    std::ofstream(database) << "10de  NVIDIA Corporation\n";
    const std::string usage = "usage: sample-overrides PCI_IDS OUT\n"
                              "       sample-overrides --version\n";
    struct Case {
        std::string Arguments, Err;
    };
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
    // The row with the missing database names this OUT; a run that fails on its input must not
    // leave an output behind.
    EXPECT_FALSE(fs::exists(scratch_ / "out.ini"));
}

// Only a regular file is replaced: what else stands at OUT (or at OUT.partial, which is
// renamed over it) is left as it is.
TEST_F(SampleOverridesProgram, ReplacesARegularFileAndNothingElse) {
    const std::string database = (scratch_ / "pci.ids").string();
    std::ofstream(database) << "10de  NVIDIA Corporation\n";
    const fs::path regular = scratch_ / "regular.ini", link = scratch_ / "link.ini", fifo = scratch_ / "fifo.ini";
    const fs::path folder = scratch_ / "folder.ini", partialLink = scratch_ / "linked.ini.partial";
    std::ofstream(regular) << "old";
    fs::create_symlink(regular, link);
    // Only the partial name is taken here: linked.ini itself doesn't exist, so the refusal can
    // come only from the check on OUT.partial.
    fs::create_symlink(regular, partialLink);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    struct Case {
        std::string Out, Err;
    };
    const std::string kept = ", not replaced by a sample\n";
    const Case cases[] = {
        {link.string(), link.string() + ": a symbolic link" + kept},
        {fifo.string(), fifo.string() + ": a FIFO" + kept},
        {"/dev/null", "/dev/null: a device" + kept},
        {folder.string(), folder.string() + ": a folder" + kept},
        {(scratch_ / "linked.ini").string(), partialLink.string() + ": a symbolic link" + kept},
    };
    for (const Case& c : cases) {
        ProgramRun run = Start(database + " " + c.Out);
        EXPECT_EQ(run.ExitCode, 2) << c.Out;
        EXPECT_EQ(run.Out, "") << c.Out;
        EXPECT_EQ(run.Err, c.Err) << c.Out;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));
    // Both links lead to this file, so its old text shows that nothing was written through either
    // of them.
    EXPECT_EQ(ReadAll(regular), "old");
    EXPECT_FALSE(fs::exists(scratch_ / "linked.ini"));

    // The same database now succeeds, so the refusals above were due to what stood at OUT. This
    // run must stay after the check for the old text, which it overwrites.
    ProgramRun replaced = Start(database + " " + regular.string());
    EXPECT_EQ(replaced.ExitCode, 0) << replaced.Err;
    // symlink_status doesn't follow links, so a link to a regular file would fail here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(regular)));
    EXPECT_NE(ReadAll(regular).find("[10de]"), std::string::npos);
}

}  // namespace
