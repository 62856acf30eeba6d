// The English table against the sources: every text the library (and vornlv.exe after it)
// can print has an English text, every English text is for a text that still exists, and
// each English text has the shape of its Chinese one, so that a line reads as one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "english_texts.h"
#include "line_reader.h"
#include "printed_texts.h"
#include "text_pattern.h"

namespace {

namespace fs = std::filesystem;
using commentary::kEnglishTextCount;
using commentary::kEnglishTexts;
using commentary::SplitAtLineBreaks;

// Binary mode hands the scan the bytes as they are on disk, line ends included. A file that cannot
// be opened gives an empty string rather than an error, so its texts would simply be absent from
// the scan.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every text of the library's sources, and the result line of the programs that run it.
PrintedTextScan ScanSources() {
    // VORN_SOURCE_DIR has to name the directory that holds both src and libs. If src is not found
    // under it, the directory iterator below throws and the calling test fails.
    const fs::path root = VORN_SOURCE_DIR;
    std::vector<fs::path> files;
    // The iterator promises no order of files, so Texts can be ordered differently on another
    // machine. The tests that use this scan only look texts up in sets or count them, and must go
    // on doing so.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "src")) {
        std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) files.push_back(entry.path());
    }
    PrintedTextScan all;
    // Appends both lists of one file's scan to the totals. Without the Problems, a literal the
    // scan cannot read would go unnoticed. The path is taken relative to root, so the place named
    // in a failure does not depend on where the tree is checked out.
    auto add = [&all, &root](const fs::path& file, const char* printFunction) {
        PrintedTextScan scan =
            FindPrintedTexts(ReadAll(file), fs::relative(file, root).string(), printFunction);
        all.Texts.insert(all.Texts.end(), scan.Texts.begin(), scan.Texts.end());
        all.Problems.insert(all.Problems.end(), scan.Problems.begin(), scan.Problems.end());
    };
    for (const fs::path& file : files) add(file, "VornPrint");
    // The result line is formatted with snprintf, not VornPrint, and its file lies outside src, so
    // the loop above cannot find it. Another printing file outside src would need its own call
    // here.
    add(root / "libs/commentary/result_line.cpp", "snprintf");
    return all;
}

// One half of a two-way comparison, from the sources to the table. Whole strings are matched, with
// their conversions, spaces and line breaks, so editing one space in a printed text fails here for
// the new text and in the next test for the old one.
TEST(CommentaryTable, EveryTextTheSourcesCanPrintHasAnEnglishText) {
    PrintedTextScan scan = ScanSources();
    // Each literal the scan could not read is a failure of its own: its text is unknown, so the
    // lookup below could not report it.
    for (const std::string& problem : scan.Problems) ADD_FAILURE() << problem;
    std::set<std::string> table;
    for (size_t i = 0; i < kEnglishTextCount; ++i) table.insert(kEnglishTexts[i].Chinese);
    for (const PrintedText& text : scan.Texts)
        EXPECT_TRUE(table.count(text.Text)) << text.Where << ": no English text for \"" << text.Text << "\"";
    // A scan that broke would find nothing and pass; the library prints some seventy texts.
    EXPECT_GE(scan.Texts.size(), 70u);
}

// The other half, from the table to the sources: an entry left behind after its print was removed
// or reworded fails here. The set makes a text that is printed in several places count once.
TEST(CommentaryTable, EveryEnglishTextIsForATextThatStillExists) {
    std::set<std::string> printed;
    for (const PrintedText& text : ScanSources().Texts) printed.insert(text.Text);
    for (size_t i = 0; i < kEnglishTextCount; ++i)
        EXPECT_TRUE(printed.count(kEnglishTexts[i].Chinese))
            << "no source prints \"" << kEnglishTexts[i].Chinese << "\"; its English is \"" << kEnglishTexts[i].English
            << "\"";
}

// Checks the table against itself, without the sources. Both languages are cut at their line
// breaks and compared piece by piece, because a commentary is read line by line: a conversion that
// moved to another line in the English would put its value on the wrong line even though the
// totals agree.
TEST(CommentaryTable, EachEnglishTextHasTheLinesAndValuesOfItsChineseText) {
    std::set<std::string> seen;
    std::map<std::string, std::string> englishOfPiece;
    for (size_t i = 0; i < kEnglishTextCount; ++i) {
        const std::string chinese = kEnglishTexts[i].Chinese, english = kEnglishTexts[i].English;
        SCOPED_TRACE(chinese);
        EXPECT_TRUE(seen.insert(chinese).second) << "listed twice";
        // English texts are plain ASCII, so they print alike in GBK and UTF-8. The cast matters
        // where char is signed: a byte such as 0xE5 would be negative there and pass as less than
        // 0x80.
        for (char c : english) EXPECT_LT((unsigned char)c, 0x80) << "English: " << english;
        std::vector<std::string> chinesePieces = SplitAtLineBreaks(chinese), englishPieces = SplitAtLineBreaks(english);
        // Has to be an ASSERT, since the loop below indexes englishPieces with the count of
        // chinesePieces. It ends the whole test at the first entry that differs, so later entries
        // are not checked until that one is right.
        ASSERT_EQ(chinesePieces.size(), englishPieces.size()) << "line breaks differ: " << english;
        for (size_t k = 0; k < chinesePieces.size(); ++k) {
            commentary::TextPattern chinesePiece(chinesePieces[k]), englishPiece(englishPieces[k]);
            EXPECT_TRUE(chinesePiece.Valid());
            EXPECT_TRUE(englishPiece.Valid()) << english;
            // The conversions must agree in kind and order, not only in number. For "VEN ID:
            // %s\tDEV ID: %s" the English piece needs two %s as well; a %d in place of one of them
            // fails.
            EXPECT_EQ(chinesePiece.Conversions(), englishPiece.Conversions()) << "line " << k << " of " << english;
            EXPECT_EQ(chinesePieces[k].empty(), englishPieces[k].empty()) << "line " << k << " of " << english;
            // A piece shared by several texts is recognised without knowing which; it must read
            // the same in all of them.
            auto known = englishOfPiece.emplace(chinesePieces[k], englishPieces[k]);
            // emplace leaves an existing entry alone, so known points at the English first seen
            // for this piece. The line "将采用老方法对显卡评分" ends both the text about the failed GINF load
            // and the one about its version number, and must read "The card will be scored by the
            // old method" in both.
            EXPECT_EQ(known.first->second, englishPieces[k]) << "\"" << chinesePieces[k] << "\" has two English texts";
        }
    }
}

// The scan's rules on a source that holds each kind of literal once.
TEST(PrintedTextScan, FindsPrintedAndTableLiteralsAndNothingElse) {
    const std::string source = u8R"src(#include "platform.h"
// VornPrint("in a comment") and "注释" are not texts
const char* const kTable[] = {"表一", "表二"};
static_assert(sizeof(int) == 4, "not printed");
void Print(bool wide, int n) {
    VornPrint(wide ? " 64位" : " 32位");
    VornPrint("%s", kTable[n]); /* VornPrint("block comment") */
    VornPrint("%s", "直接");
    VornPrint("a; b { c } // d\n"
              "continued\t%d\\", n);
    snprintf(buffer, 8, "0%s", "x");
    VornPrint(
        "second line\n");
}
)src";
    PrintedTextScan scan = FindPrintedTexts(source, "f.cpp", "VornPrint");
    EXPECT_TRUE(scan.Problems.empty());
    std::vector<std::string> found;
    // Place and text are joined by one space, so " 64位", which starts with a space of its own,
    // appears with two.
    for (const PrintedText& text : scan.Texts) found.push_back(text.Where + " " + text.Text);
    // Neither "%s" is listed, though both are passed to VornPrint: the literals that fill them
    // are. Adjacent literals become one text, placed at the line of the first (9, not 10), and a
    // literal below its call is placed at its own line (13, not 12). The snprintf literals are
    // left out because the scan was asked for VornPrint.
    const std::vector<std::string> expected = {
        u8"f.cpp:3 表一", u8"f.cpp:3 表二", u8"f.cpp:6  64位", u8"f.cpp:6  32位", u8"f.cpp:8 直接",
        "f.cpp:9 a; b { c } // d\ncontinued\t%d\\", "f.cpp:13 second line\n",
    };
    EXPECT_EQ(found, expected);
}

TEST(PrintedTextScan, NamesALiteralItCannotRead) {
    PrintedTextScan scan = FindPrintedTexts("int a;\nvoid f() { VornPrint(\"\\x41\"); }\n", "g.cpp", "VornPrint");
    // Stops the test before Problems[0] is read from an empty list.
    ASSERT_EQ(scan.Problems.size(), 1u);
    EXPECT_EQ(scan.Problems[0], "g.cpp:2: an escape the scan does not know in \"\\x41\"");
}

}  // namespace
