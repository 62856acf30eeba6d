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

// Reads in binary mode so that the bytes reach the scan unchanged. A file that cannot be opened
// gives an empty string, not an error; only the tests on the scanned texts would show it.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every text of the library's sources, and the result line of the programs that run it.
PrintedTextScan ScanSources() {
    const fs::path root = VORN_SOURCE_DIR;
    std::vector<fs::path> files;
    // The order in which the iterator visits files is unspecified. That does no harm, since the
    // tests look texts up in sets and do not depend on their order.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "core")) {
        std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) files.push_back(entry.path());
    }
    PrintedTextScan all;
    // Scans one file for the literals given to `printFunction` and appends its texts and problems
    // to `all`. The path is made relative to the root, so a failure names the file the same way
    // wherever the project lies.
    auto add = [&all, &root](const fs::path& file, const char* printFunction) {
        PrintedTextScan scan =
            FindPrintedTexts(ReadAll(file), fs::relative(file, root).string(), printFunction);
        all.Texts.insert(all.Texts.end(), scan.Texts.begin(), scan.Texts.end());
        all.Problems.insert(all.Problems.end(), scan.Problems.begin(), scan.Problems.end());
    };
    for (const fs::path& file : files) add(file, "VornPrint");
    // This file is outside `core` and formats its line with `snprintf`, so the loop above would
    // not find its text, and the table's entry for it would seem to have no source.
    add(root / "libs/commentary/result_line.cpp", "snprintf");
    return all;
}

// Goes from the sources to the table; the next test goes the other way. Both compare whole
// strings, so a changed space or tab in a source counts as a new text.
TEST(CommentaryTable, EveryTextTheSourcesCanPrintHasAnEnglishText) {
    PrintedTextScan scan = ScanSources();
    // A literal the scan could not read is reported as a problem, so it fails the test here
    // instead of going unnoticed among the texts.
    for (const std::string& problem : scan.Problems) ADD_FAILURE() << problem;
    std::set<std::string> table;
    for (size_t i = 0; i < kEnglishTextCount; ++i) table.insert(kEnglishTexts[i].Chinese);
    for (const PrintedText& text : scan.Texts)
        EXPECT_TRUE(table.count(text.Text)) << text.Where << ": no English text for \"" << text.Text << "\"";
    // A scan that broke would find nothing and pass; the library prints some seventy texts.
    EXPECT_GE(scan.Texts.size(), 70u);
}

// Needs no lower bound on the scan: if it found nothing, every entry of the table would fail here.
TEST(CommentaryTable, EveryEnglishTextIsForATextThatStillExists) {
    std::set<std::string> printed;
    for (const PrintedText& text : ScanSources().Texts) printed.insert(text.Text);
    for (size_t i = 0; i < kEnglishTextCount; ++i)
        EXPECT_TRUE(printed.count(kEnglishTexts[i].Chinese))
            << "no source prints \"" << kEnglishTexts[i].Chinese << "\"; its English is \"" << kEnglishTexts[i].English
            << "\"";
}

// Compares each pair piece by piece, a piece being the part of a text between line breaks. `seen`
// and `englishOfPiece` live across the entries, because a repeated text or piece can only be
// noticed against the earlier ones.
TEST(CommentaryTable, EachEnglishTextHasTheLinesAndValuesOfItsChineseText) {
    std::set<std::string> seen;
    std::map<std::string, std::string> englishOfPiece;
    for (size_t i = 0; i < kEnglishTextCount; ++i) {
        const std::string chinese = kEnglishTexts[i].Chinese, english = kEnglishTexts[i].English;
        SCOPED_TRACE(chinese);
        EXPECT_TRUE(seen.insert(chinese).second) << "listed twice";
        // The cast is needed where `char` is signed: a byte such as 0xE6 would be negative there
        // and pass as less than 0x80.
        for (char c : english) EXPECT_LT((unsigned char)c, 0x80) << "English: " << english;
        std::vector<std::string> chinesePieces = SplitAtLineBreaks(chinese), englishPieces = SplitAtLineBreaks(english);
        // The loop below uses one index for both lists, so unequal counts must stop the test
        // before it reads past the end of the shorter one.
        ASSERT_EQ(chinesePieces.size(), englishPieces.size()) << "line breaks differ: " << english;
        for (size_t k = 0; k < chinesePieces.size(); ++k) {
            commentary::TextPattern chinesePiece(chinesePieces[k]), englishPiece(englishPieces[k]);
            EXPECT_TRUE(chinesePiece.Valid());
            EXPECT_TRUE(englishPiece.Valid()) << english;
            // Comparing by piece also catches a value that moved to another line.
            // "\n流处理器数量:%d\n显存位宽:%d 位\n" has one %d on each of two lines; an English text with
            // both on one line would have the right total and still fail.
            EXPECT_EQ(chinesePiece.Conversions(), englishPiece.Conversions()) << "line " << k << " of " << english;
            // A piece without conversions matches an empty one in the check above, so a line whose
            // words are missing on one side has to be caught here.
            EXPECT_EQ(chinesePieces[k].empty(), englishPieces[k].empty()) << "line " << k << " of " << english;
            // A piece shared by several texts is recognised without knowing which; it must read
            // the same in all of them.
            auto known = englishOfPiece.emplace(chinesePieces[k], englishPieces[k]);
            // `emplace` leaves an existing entry alone and returns it, so the first use of a piece
            // compares with itself and later ones with the first. "将采用老方法对显卡评分" ends two texts,
            // and both must give "The card will be scored by the old method".
            EXPECT_EQ(known.first->second, englishPieces[k]) << "\"" << chinesePieces[k] << "\" has two English texts";
        }
    }
}

// The English of every text, written out: a wrong word in the table keeps every shape right,
// so only the words themselves show it.
TEST(CommentaryTable, EveryTextHasItsEnglish) {
    // Blanks at the ends count, since another text can follow on the same line: "Memory type
    // detection error: " keeps its last space so that the memory type code after it stands apart.
    // A text added to the table, or reworded there, must be changed here too.
    const std::map<std::string, std::string> expected = {
        {u8"VEN ID: %s\tDEV ID: %s\n", "Vendor ID: %s\tDevice ID: %s\n"},
        {u8"本机为 %s 显卡\n", "This PC has a %s graphics card\n"},
        {u8"显存类型SDR", "Memory type SDR"},
        {u8"显存类型DDR1", "Memory type DDR1"},
        {u8"显存类型DDR2", "Memory type DDR2"},
        {u8"显存类型GDDR2", "Memory type GDDR2"},
        {u8"显存类型GDDR3", "Memory type GDDR3"},
        {u8"显存类型GDDR4", "Memory type GDDR4"},
        {u8"显存类型DDR3", "Memory type DDR3"},
        {u8"显存类型GDDR5", "Memory type GDDR5"},
        {u8"显存类型LPDDR2", "Memory type LPDDR2"},
        {u8"显存类型GDDR5X", "Memory type GDDR5X"},
        {u8"显存类型检测错误", "Memory type detection error: "},
        {u8"显存类型 %d", "Memory type code %d"},
        {u8"\t", "\t"},
        {u8"Create D3D9Device Error!\n", "Could not create a Direct3D 9 device\n"},
        {u8"GpuInfo Not Supported!\n", "The driver offers no GPU information (GINF)\n"},
        {u8"Create GINF communication surface failed!\n", "Could not create the GINF communication surface\n"},
        {u8"加载AMD GINF失败，可能是5系列之前的ATI显卡或者驱动版本低于13.12\n将采用老方法对显卡评分\n", "Loading AMD GINF failed: perhaps an ATI card older than the 5 series, or a driver older than 13.12\nThe card will be scored by the old method\n"},
        {u8"错误取得GINF版本号\n将采用老方法对显卡评分\n", "Error reading the GINF version number\nThe card will be scored by the old method\n"},
        {u8"该卡为AMD显卡，已安装13.12或更新的驱动\n当前GINF版本: %X\t", "This is an AMD card with driver 13.12 or newer installed\nCurrent GINF version: %X\t"},
        {u8"该卡为5、6系列AMD显卡\n流处理器数量: %d\tSIMD:%d组\n", "This is an AMD 5 or 6 series card\nStream processors: %d\tSIMD units: %d\n"},
        {u8"该卡为7系列GCN架构显卡\n流处理器数量: %d\t CU:%d组\n", "This is a 7 series card of the GCN architecture\nStream processors: %d\t Compute units: %d\n"},
        {u8"GINF获取信息异常\n将采用老方法取得显卡评分\n", "GINF returned abnormal information\nThe card's score will be found by the old method\n"},
        {u8"物理显存大小: %d MB\n", "Physical video memory: %d MB\n"},
        {u8"显存位宽: %d 位\n", "Memory bus width: %d bits\n"},
        {u8"显存位宽取得失败\n", "Could not read the memory bus width\n"},
        {u8"GPU时钟频率: %d MHz\n", "GPU clock: %d MHz\n"},
        {u8"显存时钟频率: %d MHz\n", "Memory clock: %d MHz\n"},
        {u8"显存类型:HBM\n", "Memory type: HBM\n"},
        {u8"显存时钟频率: %d MHz\t 包装盒标称频率:%d Mhz \n", "Memory clock: %d MHz\t Clock printed on the box: %d MHz\n"},
        {u8"显存类型:GDDR 5", "Memory type: GDDR 5"},
        {u8"显存类型:GDDR 3", "Memory type: GDDR 3"},
        {u8"显存类型:DDR 3", "Memory type: DDR 3"},
        {u8"显存类型:DDR 2", "Memory type: DDR 2"},
        {u8"\n", "\n"},
        {u8"老DX9架构显卡\n", "Old DX9-architecture card\n"},
        {u8"GXXX-DX10架构显卡\n", "GXXX-DX10-architecture card\n"},
        {u8"Kepler-DX11架构显卡\n", "Kepler-DX11-architecture card\n"},
        {u8"老GXXX架构显卡\n", "Old GXXX-architecture card\n"},
        {u8"Kepler架构显卡\n", "Kepler-architecture card\n"},
        {u8"Maxwell架构显卡\n", "Maxwell-architecture card\n"},
        {u8"本机为intel集成显卡\n", "This PC has Intel integrated graphics\n"},
        {u8"本机为ATI显卡\t", "This PC has an ATI card\t"},
        {u8"无法识别显卡，可能你当前在远程控制环境或者驱动有问题\n", "The graphics card cannot be identified: perhaps this is a remote-control session, or the driver has a problem\n"},
        {u8"本机物理显存大小:%d M\n", "This PC's physical video memory: %d MB\n"},
        {u8"物理显存大小:%d M", "Physical video memory: %d MB"},
        {u8"(虚标大小)", " (nominal size)"},
        {u8"\t 实际%d M可用", "\t %d MB actually usable"},
        {u8"\n流处理器数量:%d\n显存位宽:%d 位\n", "\nStream processors: %d\nMemory bus width: %d bits\n"},
        {u8"显存不足1G，多数DX11游戏会发生爆显存导致FPS不稳定\n", "Less than 1 GB of video memory: most DX11 games will run out of it and the frame rate will be unstable\n"},
        {u8"未配备800Mhz以上的GDDR3显存，是不达DX11游戏的最低要求的\n", "No GDDR3 video memory faster than 800 MHz: below the minimum requirement of DX11 games\n"},
        {u8"64位显卡，是不能用来玩游戏的\n", "A 64-bit card cannot be used to play games\n"},
        {u8"64位显卡，或者APU未配备双通道内存，是不能用来玩游戏的\n", "A 64-bit card, or an APU without dual-channel memory, cannot be used to play games\n"},
        {u8"DX9C显卡评分:%d\n\n", "DX9C graphics score: %d\n\n"},
        {u8"DX11显卡评分:%d\n\n", "DX11 graphics score: %d\n\n"},
        {u8"CPU名称: %s\n", "Processor name: %s\n"},
        {u8"CPU物理核心数:%d\n", "Physical processor cores: %d\n"},
        {u8"CPU物理核心数获得失败\nCPU逻辑核心数为:%d", "Could not count the physical processor cores\nLogical processors: %d; "},
        {u8"CPU逻辑核心数:%d，AMD RyZen架构\n", "Logical processors: %d, AMD Ryzen architecture\n"},
        {u8"CPU逻辑核心数:%d，AMD推土机、打桩机、挖掘机架构\n", "Logical processors: %d, AMD Bulldozer, Piledriver or Excavator architecture\n"},
        {u8"CPU逻辑核心数:%d，支持超线程\n", "Logical processors: %d, hyper-threading supported\n"},
        {u8"CPU核心频率: %d MHZ\n物理内存大小: %d M\n", "Processor clock: %d MHz\nPhysical memory: %d MB\n"},
        {u8"Fail to fnIsWow64Process", " (IsWow64Process failed)"},
        {u8"操作系统版本: XP", "Operating system: XP"},
        {u8"操作系统版本: Windows 7/8/8.1", "Operating system: Windows 7/8/8.1"},
        {u8"操作系统版本: Windows 10", "Operating system: Windows 10"},
        {u8" 64位", " 64-bit"},
        {u8" 32位", " 32-bit"},
        {u8"操作系统版本: Windows XP\t\t必须使用Windows 7或更新版本", "Operating system: Windows XP\t\tWindows 7 or newer is required. "},
        {u8"操作系统版本: Windows 7  ", "Operating system: Windows 7  "},
        {u8"操作系统版本: Windows 8  ", "Operating system: Windows 8  "},
        {u8"操作系统版本: Windows 8.1  ", "Operating system: Windows 8.1  "},
        {u8"操作系统版本: Windows 10 测试版 ", "Operating system: Windows 10 preview "},
        {u8"操作系统版本: Windows 10 ", "Operating system: Windows 10 "},
        {u8"64位", "64-bit"},
        {u8"32位", "32-bit"},
        {u8"未检测到4G内存，如果已经配备4G内存，请启用PAE以及AWE大内存模式\n", "4 GB of memory not detected: if 4 GB is fitted, enable the PAE and AWE large-memory modes\n"},
        {u8"CPU,内存,系统评分:%d\n\n", "Processor, memory and system score: %d\n\n"},
        {u8"VornLV returned %d: DX9C level %u, DX11 level %u\n", "VornLV returned %d: DX9C level %u, DX11 level %u\n"},
    };
    std::map<std::string, std::string> table;
    for (size_t i = 0; i < kEnglishTextCount; ++i) table[kEnglishTexts[i].Chinese] = kEnglishTexts[i].English;
    // The loop below starts from the expected texts, so it cannot see an entry that only the table
    // has. Equal sizes together with every expected text being found mean that both hold the same
    // Chinese texts.
    EXPECT_EQ(table.size(), expected.size());
    for (const auto& pair : expected) {
        auto found = table.find(pair.first);
        // The end iterator must not be dereferenced, so a missing text is reported on its own and
        // the loop goes on to the next.
        if (found == table.end()) ADD_FAILURE() << "not in the table: \"" << pair.first << "\"";
        else EXPECT_EQ(found->second, pair.second) << "the English of \"" << pair.first << "\"";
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
    // Naming `VornPrint` is what leaves out the two literals of the `snprintf` call. The included
    // file name, the comments, the `static_assert` message and the bare "%s" formats are left out
    // as well.
    PrintedTextScan scan = FindPrintedTexts(source, "f.cpp", "VornPrint");
    EXPECT_TRUE(scan.Problems.empty());
    std::vector<std::string> found;
    for (const PrintedText& text : scan.Texts) found.push_back(text.Where + " " + text.Text);
    const std::vector<std::string> expected = {
        u8"f.cpp:3 表一", u8"f.cpp:3 表二", u8"f.cpp:6  64位", u8"f.cpp:6  32位", u8"f.cpp:8 直接",
        "f.cpp:9 a; b { c } // d\ncontinued\t%d\\", "f.cpp:13 second line\n",
    };
    EXPECT_EQ(found, expected);
}

// "\x41" is valid C++, but the scan does not decode it. It must report the place and the literal
// as written, or a printed text could be missing from the table without any test failing.
TEST(PrintedTextScan, NamesALiteralItCannotRead) {
    PrintedTextScan scan = FindPrintedTexts("int a;\nvoid f() { VornPrint(\"\\x41\"); }\n", "g.cpp", "VornPrint");
    // Stops the test when there is no problem to look at, since the next line reads element 0.
    ASSERT_EQ(scan.Problems.size(), 1u);
    EXPECT_EQ(scan.Problems[0], "g.cpp:2: an escape the scan does not know in \"\\x41\"");
}

}  // namespace
