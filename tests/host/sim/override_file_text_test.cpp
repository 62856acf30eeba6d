// Override files' bytes as Windows' ANSI profile functions read them, and the warnings about
// what Windows reads otherwise than an editor shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "override_file_text.h"

namespace {

// Feeds raw file bytes to the simulator's reader of override files and to its two warning
// functions, and compares the results with tables. OverrideFileText is held to exact output, while
// ProfileFileWarnings and OverrideFileWarnings share ExpectWarnings, which checks the number,
// order, line and part of the wording. Inputs are built with an explicit size because many contain
// NUL bytes, at which a plain C string would end. The last test covers how warnings are printed.
std::string Bytes(const char* text, size_t size) { return std::string(text, size); }
// sizeof counts the literal's closing NUL, which the subtraction drops, while NULs inside it stay:
// "\xFF\xFE" has size 3 and gives 2 bytes. The argument must be a literal, since sizeof on a
// pointer would measure the pointer.
#define BYTES(literal) Bytes(literal, sizeof(literal) - 1)

struct TextCase {
    const char* What;
    std::string File;
    std::string Text;
};

TEST(ProfileText, FilesAreReadAsTheAnsiFunctionsSeeThem) {
    // An octal escape takes at most three digits, so "\0001" is a NUL followed by the character 1.
    // Literals are split where the next character would otherwise join a hexadecimal escape.
    // UTF-16LE units have their low byte first: 2D 4E is U+4E2D, which becomes D6 D0 in GBK, while
    // 01 0E is U+0E01, which has no GBK form and becomes "?".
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
    for (const TextCase& c : cases) EXPECT_EQ(sim::OverrideFileText(c.File), c.Text) << c.What;
}

struct WarningCase {
    const char* What;
    std::string File;
    std::vector<std::pair<int, const char*>> Warnings;  // line, a part of what it says
};

void ExpectWarnings(const WarningCase& c, const std::vector<sim::ProfileFileWarning>& warnings) {
    // The sizes must match before the loop indexes both lists. A mismatch leaves only this
    // function, so the caller goes on to its next case, and the message prints the warnings that
    // did come.
    ASSERT_EQ(warnings.size(), c.Warnings.size()) << c.What << "\n" << sim::DescribeProfileFileWarnings("f", warnings);
    for (size_t i = 0; i < warnings.size(); ++i) {
        EXPECT_EQ(warnings[i].Line, c.Warnings[i].first) << c.What;
        // A fragment is enough anywhere in the warning, so wording outside it can change without
        // breaking the case.
        EXPECT_NE(warnings[i].What.find(c.Warnings[i].second), std::string::npos) << c.What << ": " << warnings[i].What;
    }
}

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
        {"UTF-16LE half Chinese without a mark", BYTES("\x2D\x4E\x87\x65" "a\0b\0"),
         {{0, "UTF-16 LE text without a byte order mark"}}},
        {"UTF-16BE without a mark", BYTES("\0[\0a\0]\0\r\0\n"), {{0, "UTF-16 BE text without a byte order mark"}}},
        {"UTF-16LE of an odd size", BYTES("\xFF\xFEv\0=\0001\0" "2"), {{0, "does not read the last byte"}}},
        {"NUL bytes on two lines", BYTES("[a]\r\nv=1\r\nw\0=2\r\nx=3\0\r\n"),
         {{3, "a NUL character, which editors do not show (and on 1 more line)"}}},
        {"a NUL after a lone CR", BYTES("[a]\rv\0=1\r"), {{2, "a NUL character"}}},
        {"a NUL unit in UTF-16LE", BYTES("\xFF\xFE[\0a\0]\0\n\0v\0\0\0=\0"), {{2, "a NUL character"}}},
    };
    for (const WarningCase& c : cases) ExpectWarnings(c, sim::ProfileFileWarnings(c.File));
}

// Entries as the players' PCs read them: what the library makes of each value it reads, and
// the sections, keys and repeated names it never reads, each on the line an editor shows.
TEST(ProfileText, WarnsOfEntriesTheLibraryReadsOtherwiseThanTheyLook) {
    // These two names are picked by position, so reordering kOverrideFileNames would hold each
    // case to the wrong file's sections and keys.
    const sim::OverrideFileName& board = sim::kOverrideFileNames[0];
    const sim::OverrideFileName& machine = sim::kOverrideFileNames[1];
    // Expected readings follow from the arithmetic. 65537 is 65536 + 1, so its low 16 bits are 1;
    // -1 gives 65535 there, which is then capped at 12; 4294967297 is 2^32 + 1 and wraps to 1. A
    // 30-character value loses its final 2 to the 29-character limit and reads as 4. A key without
    // "=" still counts as the first of its name, so the later 0416=5 is not read. After a UTF-8
    // mark only the mark is reported, because the section it hides is not found and its score of
    // 20 is not read.
    const struct {
        const sim::OverrideFileName& Asked;
        WarningCase Case;
    } cases[] = {
        {board, {"entries read as written", BYTES("; boards\r\n[8086]\r\n0416=5\r\n# old\r\n0412 = \"7\"\r\n[10de]\r\n"
                                                  "0a20=0x3\r\n[LEGACYNV]\r\n05E3=1\r\n[1002]\r\n6719=+9\r\n"), {}}},
        {board, {"an Intel score above 12", BYTES("[8086]\r\n0416=20\r\n"),
                 {{2, "[8086] 0416: the value 20 reads as 12 (an Intel board's DX9C score is at most 12)"}}}},
        {board, {"only the low 16 bits of an Intel score", BYTES("[8086]\r\n0416=65537\r\n"),
                 {{2, "the value 65537 reads as 1 (only its low 16 bits count)"}}}},
        {board, {"a negative Intel score", BYTES("[8086]\n0416=-1\n"),
                 {{2, "the value -1 reads as 12 (only its low 16 bits count; an Intel board's DX9C score is at most 12)"}}}},
        {board, {"no number", BYTES("[legacyNV]\r\n05e3=yes\r\n"), {{2, "[legacyNV] 05e3: the value yes reads as 0"}}}},
        {board, {"a comment after the value", BYTES("[10de]\r\n0a20=3 ; old\r\n"), {{2, "the value 3 ; old reads as 3"}}}},
        {board, {"a value past 32 bits", BYTES("[1002]\r\n6719=4294967297\r\n"), {{2, "reads as 1"}}}},
        {board, {"a value past the 29 characters read", BYTES("[1002]\r\n6719=000000000000000000000000000042\r\n"),
                 {{2, "reads as 4"}}}},
        {board, {"keys the library never asks for", BYTES("[8086]\r\na20=3\r\n00416=5\r\nhd4600=2\r\n"),
                 {{2, "[8086] a20: the library asks for 0a20"}, {3, "the library asks for 0416"},
                  {4, "[8086] hd4600: not a device ID in hexadecimal, so the library never asks for it"}}}},
        {board, {"keys without a value, and a key again", BYTES("[8086]\r\n0416\r\n0416=5\r\n0412=\r\n"),
                 {{2, "[8086] 0416: no value, so the library reads its default, 2"},
                  {3, "[8086] 0416 again: Windows reads only the first, on line 2"}, {4, "[8086] 0412: no value"}}}},
        {board, {"sections never read", BYTES("0416=5\r\n[8086]\r\n[bogus]\r\nx=1\r\n[8086]\r\n0416=5\r\n"),
                 {{1, "0416=5 before any section: the library never reads it"},
                  {3, "[bogus]: a section the library never reads, so none of its entries are used"},
                  {5, "[8086] again: Windows searches only the first, on line 2, so none of the entries here are used"}}}},
        {board, {"a lone CR ends a line", BYTES("[8086]\r0416=20\r"), {{2, "reads as 12"}}}},
        {board, {"UTF-16LE with its mark", BYTES("\xFF\xFE[\0" "8\0" "0\0" "8\0" "6\0]\0\n\0" "b\0=\0" "1\0"),
                 {{2, "[8086] b: the library asks for 000b"}}}},
        {board, {"a UTF-8 mark covers what it hides", BYTES("\xEF\xBB\xBF[8086]\r\n0416=20\r\n"),
                 {{1, "a UTF-8 byte order mark"}}}},
        {machine, {"the 8 GB cap at 0", BYTES("[BV]\r\n8gmax=0\r\n"),
                   {{2, "[BV] 8gmax: the value 0 reads as no value: the DX11 system score of 64-bit Windows with 8000 "
                        "to 8199 MB is capped at 5"}}}},
        {machine, {"the 8 GB cap's low 16 bits", BYTES("[bv]\r\n8GMAX=65539\r\n"),
                   {{2, "[bv] 8GMAX: the value 65539 reads as 3 (only its low 16 bits count)"}}}},
        {machine, {"the 8 GB cap above every score", BYTES("[BV]\r\n8gmax=99\r\nmax=3\r\n[8086]\r\n0416=5\r\n"),
                   {{2, "[BV] 8gmax: the value 99 bounds nothing: the DX11 system score is at most 9"},
                    {3, "[BV] max: a key the library never reads: it reads 8gmax only"},
                    {4, "[8086]: a section the library never reads"}}}},
        {machine, {"the 8 GB cap as written", BYTES("[BV]\r\n8gmax=3\r\n"), {}}},
    };
    // Asked tells the checker which file's rules apply: [8086] is a known section for the board
    // file but is reported as never read for the machine file.
    for (const auto& c : cases) ExpectWarnings(c.Case, sim::OverrideFileWarnings(c.Asked, c.Case.File));
}

TEST(ProfileText, WarningsNameTheFileAndLine) {
    EXPECT_EQ(sim::DescribeProfileFileWarnings("d/evalPerformance.ini", {{1, "one"}, {0, "two"}}),
              "d/evalPerformance.ini:1: one\nd/evalPerformance.ini: two\n");
}

}  // namespace
