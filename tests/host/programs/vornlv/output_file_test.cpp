// vornlv.exe's writers, made to fail as a full disk fails them: the profile file is written
// whole or not at all, with the reason, and no PATH.partial is left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "output_file.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

using test_support::ReadAll;
using test_support::WriteAll;

// Drives WriteAndClose and WriteWholeFile into real write errors through /dev/full, a Linux device
// that opens normally and fails writes with "No space left on device". The first test checks the
// verdict on a bare stream, the second what is left in the folder after a whole-file write.
TEST(VornlvOutput, AFullStreamIsAFailedWriteWhateverTheSize) {
    // A single byte can wait in the stream's buffer and fail only when flushed, while 1 MiB
    // reaches the device during the write. Both must come back as false.
    for (size_t size : {size_t(1), size_t(4096), size_t(1) << 20}) {
        std::FILE* full = std::fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        EXPECT_FALSE(WriteAndClose(full, std::string(size, 'x'))) << size;
    }
    test_support::ScratchFolder scratch("vornlv-output");
    ASSERT_FALSE(scratch.Empty());
    std::FILE* file = std::fopen((scratch / "ok").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(WriteAndClose(file, "[Memory]\n"));
    EXPECT_EQ(ReadAll(scratch / "ok"), "[Memory]\n");
}

TEST(VornlvOutput, TheProfileFileIsWrittenWholeOrNotAtAll) {
    test_support::ScratchFolder scratch("vornlv-output");
    ASSERT_FALSE(scratch.Empty());
    // Large enough that the text is unlikely to fit in one stream buffer, so a failure can strike
    // before the end is handed over.
    const std::string profile = std::string(64 * 1024, ';') + "\n[Memory]\nTotalPhysBytes = 1\n";
    struct Case {
        const char* What;
        bool Before;           // a profile of an earlier run is there
        bool PartialIsFull;    // PATH.partial leads to a full disk
        bool FolderMissing;
        bool Ok;
        std::string Why;
    };
    const Case cases[] = {
        {"new", false, false, false, true, ""},
        {"replaced", true, false, false, true, ""},
        {"full disk", false, true, false, false, "No space left on device"},
        {"full disk, old kept", true, true, false, false, "No space left on device"},
        {"no folder", false, false, true, false, "No such file or directory"},
    };
    for (const Case& c : cases) {
        fs::path folder = scratch / c.What;
        // Each case has its own folder, so no file carries over. Without the folder, opening the
        // partial file fails.
        if (!c.FolderMissing) fs::create_directory(folder);
        fs::path path = folder / "pc.ini", partial = folder / "pc.ini.partial";
        if (c.Before) WriteAll(path, "[Memory]\nTotalPhysBytes = 2\n");
        // Opening the partial name follows this link to /dev/full, which fails the write without
        // filling a disk.
        if (c.PartialIsFull) fs::create_symlink("/dev/full", partial);
        std::string why;
        EXPECT_EQ(WriteWholeFile(path.string(), profile, &why), c.Ok) << c.What;
        EXPECT_EQ(why, c.Why) << c.What;
        // Success leaves the new text, failure leaves the earlier profile byte for byte, and
        // failure with no earlier profile leaves no file.
        if (c.Ok) EXPECT_EQ(ReadAll(path), profile) << c.What;
        else if (c.Before) EXPECT_EQ(ReadAll(path), "[Memory]\nTotalPhysBytes = 2\n") << c.What;
        else EXPECT_FALSE(fs::exists(path)) << c.What;
        // symlink_status looks at the entry itself and does not follow it, so a link left behind
        // counts even if its target is gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(partial))) << c.What;
    }
}

}  // namespace
