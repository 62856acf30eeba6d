// Override files' bytes as Windows' ANSI profile functions read them, and the warnings about
// what Windows reads otherwise than an editor shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_text.h"

namespace {

// The size is passed in because the test data holds NUL bytes: std::string(text) alone would stop
// at the first one and cut a UTF-16 case down to its first few bytes.
std::string Bytes(const char* text, size_t size) { return std::string(text, size); }
// sizeof counts the literal's closing NUL, hence the - 1. The argument has to be a string literal,
// since for a pointer sizeof would give the size of the pointer.
#define BYTES(literal) Bytes(literal, sizeof(literal) - 1)

struct TextCase {
    const char* What;
    std::string File;
    std::string Text;
};

TEST(ProfileText, FilesAreReadAsTheAnsiFunctionsSeeThem) {
    // In these literals \000 is written out in front of a digit, as in "=\0001\0", so that the
    // octal escape ends before the 1. A literal is split in two, as in "\0" "2" or "\xFE" "a",
    // where the escape would otherwise swallow the next character. As an example of the
    // conversion, the bytes 2D 4E are the little-endian unit 0x4E2D, whose GBK form is D6 D0.
    const TextCase cases[] = {
        {"ANSI text is read byte for byte", BYTES("[a]\r\nv=1\xD6\xD0\n"), BYTES("[a]\r\nv=1\xD6\xD0\n")},
        {"a UTF-8 mark is part of line 1", BYTES("\xEF\xBB\xBF[a]"), BYTES("\xEF\xBB\xBF[a]")},
        {"a UTF-16BE mark is not recognised", BYTES("\xFE\xFF\0[\0a\0]"), BYTES("\xFE\xFF\0[\0a\0]")},
        {"UTF-16LE text", BYTES("\xFF\xFE[\0a\0]\0\r\0\n\0v\0=\0001\0"), "[a]\r\nv=1"},
        {"only a mark", BYTES("\xFF\xFE"), ""},
        {"an odd last byte is not read", BYTES("\xFF\xFEv\0=\0001\0" "2"), "v=1"},
        {"a NUL unit stays", BYTES("\xFF\xFEv\0\0\0w\0"), BYTES("v\0w")},
        {"characters with a GBK form", BYTES("\xFF\xFE\x2D\x4E\x87\x65=\0"), BYTES("\xD6\xD0\xCE\xC4=")},
        {"a character with none becomes ?", BYTES("\xFF\xFE\x2D\x4E\x01\x0E\x87\x65"), BYTES("\xD6\xD0?\xCE\xC4")},
        {"a lone surrogate becomes ?", BYTES("\xFF\xFE" "a\0\x00\xD8" "b\0\x00\xDC"), "a?b?"},
        {"each unit of a pair becomes ?", BYTES("\xFF\xFE\x3D\xD8\x00\xDE" "7\0"), "??7"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(sim::ProfileTextOfFile(c.File), c.Text) << c.What;
}

struct WarningCase {
    const char* What;
    std::string File;
    std::vector<std::pair<int, const char*>> Warnings;  // line, a part of what it says
};

TEST(ProfileText, WarnsOfWhatWindowsReadsOtherwiseThanItLooks) {
    const WarningCase cases[] = {
        {"ANSI text", BYTES("[8086]\r\n0412=7\r\n"), {}},
        {"GBK text", BYTES("; \xCF\xD4\xBF\xA8\r\n[8086]\r\n0412=7\r\n"), {}},
        {"UTF-16LE with its mark", BYTES("\xFF\xFE[\0a\0]\0\r\0\n\0"), {}},
        {"a UTF-8 mark before a section", BYTES("\xEF\xBB\xBF[8086]\r\n0412=7\r\n"),
         {{1, "UTF-8 byte order mark, which Windows reads as the start of line 1: the section [8086] there is not found"}}},
        {"a UTF-8 mark before a comment", BYTES("\xEF\xBB\xBF; overrides\r\n[8086]\r\n"),
         {{1, "a section header put on line 1 would not be found"}}},
        {"a UTF-16BE mark", BYTES("\xFE\xFF\0[\0a\0]"), {{0, "UTF-16 BE byte order mark: Windows reads the file as ANSI"}}},
        {"UTF-16LE without a mark", BYTES("[\0a\0]\0\r\0\n\0v\0=\0001\0"),
         {{0, "UTF-16 LE text without a byte order mark: Windows reads the file as ANSI text and finds none"}}},
        {"UTF-16BE without a mark", BYTES("\0[\0a\0]\0\r\0\n"), {{0, "UTF-16 BE text without a byte order mark"}}},
        {"UTF-16LE of an odd size", BYTES("\xFF\xFEv\0=\0001\0" "2"), {{0, "does not read the last byte"}}},
        {"NUL bytes on two lines", BYTES("[a]\r\nv=1\r\nw\0=2\r\nx=3\0\r\n"),
         {{3, "a NUL character, which editors do not show (and on 1 more line)"}}},
        {"a NUL unit in UTF-16LE", BYTES("\xFF\xFE[\0a\0]\0\n\0v\0\0\0=\0"), {{2, "a NUL character"}}},
    };
    for (const WarningCase& c : cases) {
        std::vector<sim::ProfileFileWarning> warnings = sim::ProfileFileWarnings(c.File);
        // The sizes must match before the loop runs, because it indexes both lists with the same
        // i. The order of the warnings is checked along with them.
        ASSERT_EQ(warnings.size(), c.Warnings.size()) << c.What << "\n" << sim::DescribeProfileFileWarnings("f", warnings);
        for (size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_EQ(warnings[i].Line, c.Warnings[i].first) << c.What;
            EXPECT_NE(warnings[i].What.find(c.Warnings[i].second), std::string::npos) << c.What << ": " << warnings[i].What;
        }
    }
}

TEST(ProfileText, WarningsNameTheFileAndLine) {
    EXPECT_EQ(sim::DescribeProfileFileWarnings("d/evalPerformance.ini", {{1, "one"}, {0, "two"}}),
              "d/evalPerformance.ini:1: one\nd/evalPerformance.ini: two\n");
}

}  // namespace
