// The one reader of whole files in the tools: a file at its bound is read whole, one byte
// more is refused, also when the bound falls past the reader's first chunk; files that
// cannot be opened or read say why.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "bounded_file.h"
#include "program_run.h"

namespace {

using test_support::WriteAll;

TEST(BoundedFile, ReadsUpToItsBoundAndRefusesOneByteMore) {
    test_support::ScratchFolder scratch("vorn-bounded-file");
    ASSERT_FALSE(scratch.Empty());
    const struct {
        size_t Limit, Bytes;
        FileReading::Outcome Result;
    } cases[] = {
        {10, 0, FileReading::Read},
        {10, 10, FileReading::Read},
        {10, 11, FileReading::TooLarge},
        {200000, 200000, FileReading::Read},
        {200000, 200001, FileReading::TooLarge},
        {65536, 65536, FileReading::Read},
        {65536, 65537, FileReading::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Bytes) + " bytes, limit " + std::to_string(c.Limit));
        std::string text;
        for (size_t i = 0; i < c.Bytes; ++i) text += (char)('a' + i % 26);
        WriteAll(scratch / "file", text);
        FileReading file = ReadBoundedFile((scratch / "file").string(), c.Limit);
        EXPECT_EQ(file.Result, c.Result);
        EXPECT_EQ(file.Text, c.Result == FileReading::Read ? text : "");

        std::FILE* stream = std::fopen((scratch / "file").c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        FileReading streamed = ReadBoundedStream(stream, c.Limit);
        std::fclose(stream);
        EXPECT_EQ(streamed.Result, c.Result);
        EXPECT_EQ(streamed.Text, file.Text);
    }
}

TEST(BoundedFile, SaysWhyAFileCannotBeOpenedOrRead) {
    test_support::ScratchFolder scratch("vorn-bounded-file");
    ASSERT_FALSE(scratch.Empty());
    FileReading missing = ReadBoundedFile((scratch / "missing").string(), 10);
    EXPECT_EQ(missing.Result, FileReading::CannotOpen);
    EXPECT_EQ(missing.Error, ENOENT);
    FileReading folder = ReadBoundedFile(scratch.Path().string(), 10);
    EXPECT_EQ(folder.Result, FileReading::CannotRead);
    EXPECT_EQ(folder.Error, EISDIR);
}

}  // namespace
