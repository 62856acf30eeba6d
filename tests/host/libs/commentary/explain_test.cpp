// Reading a commentary as players send it: texts that continue a line, the encodings and
// line breaks of their programs, and lines that are no commentary at all. Narrow literals
// here are GBK, as the library prints them; u8 literals are UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explain.h"

namespace {

using commentary::ExplainCommentary;
using commentary::ExplainLines;
using commentary::LineReading;

struct LineCase {
    const char* Gbk;
    const char* English;
};

// Lines on which one text follows another, as the library prints them.
const LineCase kContinuedLines[] = {
    {"显存类型GDDR5\tKepler-DX11架构显卡", "Memory type GDDR5\tKepler-DX11-architecture card"},
    {"显存类型检测错误显存类型 0\tMaxwell架构显卡",
     "Memory type detection error: Memory type code 0\tMaxwell-architecture card"},
    {"显存类型 -1\t老GXXX架构显卡", "Memory type code -1\tOld GXXX-architecture card"},
    {"当前GINF版本: 1A0F0\t该卡为7系列GCN架构显卡",
     "Current GINF version: 1A0F0\tThis is a 7 series card of the GCN architecture"},
    {"物理显存大小:2048 M(虚标大小)\t 实际1536 M可用", "Physical video memory: 2048 MB (nominal size)\t 1536 MB actually usable"},
    {"CPU逻辑核心数为:4CPU核心频率: 2400 MHZ", "Logical processors: 4; Processor clock: 2400 MHz"},
    {"本机为ATI显卡\t本机物理显存大小:1024 M", "This PC has an ATI card\tThis PC's physical video memory: 1024 MB"},
    {"操作系统版本: Windows 10Fail to fnIsWow64Process 32位",
     "Operating system: Windows 10 (IsWow64Process failed) 32-bit"},
    {"操作系统版本: Windows XP\t\t必须使用Windows 7或更新版本CPU,内存,系统评分:0",
     "Operating system: Windows XP\t\tWindows 7 or newer is required. Processor, memory and system score: 0"},
    {"操作系统版本: Windows 10 测试版 64位", "Operating system: Windows 10 preview 64-bit"},
    // Names are carried over whatever they hold, the separators of the text included.
    {"VEN ID: 10de\tDEV ID: 13c2", "Vendor ID: 10de\tDevice ID: 13c2"},
    {"本机为 GeForce GTX 1080 Ti 显卡 显卡", u8"This PC has a GeForce GTX 1080 Ti 显卡 graphics card"},
    {"本机为  显卡", "This PC has a  graphics card"},
    {"CPU名称: Intel\x81", u8"Processor name: Intel\uFFFD"},
    {"CPU名称: AMD Ryzen 7 1700 Eight-Core Processor   ", "Processor name: AMD Ryzen 7 1700 Eight-Core Processor"},
    // Mail and chat programs drop the spaces and tabs that end a line.
    {"显存时钟频率: 1750 MHz\t 包装盒标称频率:7000 Mhz", "Memory clock: 1750 MHz\t Clock printed on the box: 7000 MHz"},
    {"当前GINF版本: 10000", "Current GINF version: 10000"},
    {"CPU名称:", "Processor name:"},
    {"", ""},
};

TEST(ExplainCommentary, RecognisesEachTextOfALine) {
    for (const LineCase& c : kContinuedLines) {
        EXPECT_EQ(ExplainCommentary(std::string(c.Gbk) + "\n"), std::string(c.English) + "\n") << c.English;
    }
}

// `line` as a console shows it: each tab as the spaces to the next tab stop, a character a
// column (a Chinese one takes two, which only moves the stops).
std::string TabsAsSpaces(const std::string& line) {
    std::string shown;
    for (char c : line) {
        if (c == '\t') shown.append(8 - shown.size() % 8, ' ');
        else shown += c;
    }
    return shown;
}

// Copied from a console, a line has spaces for its tabs and may have blanks before it: it is
// read as the line itself is, where its blanks taken loosely leave one reading only.
TEST(ExplainCommentary, RecognisesALineCopiedFromAConsole) {
    for (const LineCase& c : kContinuedLines) {
        for (const char* before : {"", "   ", "\t "}) {
            std::string copied = before + TabsAsSpaces(c.Gbk);
            EXPECT_EQ(ExplainCommentary(copied + "\r\n"), std::string(c.English) + "\n") << copied;
        }
    }
    const LineCase kUnread[] = {
        // Two readings: which DEV ID the first name runs to, which the tab said.
        {"VEN ID: a       DEV ID: b DEV ID: c", "?? VEN ID: a       DEV ID: b DEV ID: c"},
        // No blank where the text has none.
        {"  显存类型  GDDR5", u8"??   显存类型  GDDR5"},
    };
    for (const LineCase& c : kUnread) {
        EXPECT_EQ(ExplainCommentary(std::string(c.Gbk) + "\n"), std::string(c.English) + "\n") << c.English;
    }
}

// Lines that look like commentary but are not: each passes through as it was sent.
const LineCase kUnreadLines[] = {
    {"显卡坏了", u8"?? 显卡坏了"},
    {"DX9C显卡评分:12 分", u8"?? DX9C显卡评分:12 分"},
    {"DX9C显卡评分:", u8"?? DX9C显卡评分:"},
    {"当前GINF版本: 1a0f0\t", u8"?? 当前GINF版本: 1a0f0\t"},
    {"显存位宽: 99999999999 位", u8"?? 显存位宽: 99999999999 位"},
    // A text that must start its line, found in the middle of one.
    {"本机为ATI显卡\t将采用老方法对显卡评分", u8"?? 本机为ATI显卡\t将采用老方法对显卡评分"},
    {"the game picked low settings", "?? the game picked low settings"},
};

TEST(ExplainCommentary, PassesThroughMarkedALineWithAnUnknownText) {
    for (const LineCase& c : kUnreadLines) {
        std::string gbk = std::string("DX9C显卡评分:7\n") + c.Gbk + "\nCPU,内存,系统评分:6\n";
        EXPECT_EQ(ExplainCommentary(gbk), std::string("DX9C graphics score: 7\n") + c.English +
                                              "\nProcessor, memory and system score: 6\n")
            << c.English;
        commentary::Explanation explanation = ExplainLines(gbk);
        ASSERT_EQ(explanation.Lines.size(), 3u);
        EXPECT_EQ(explanation.Lines[1].Reading, LineReading::UnknownText);
    }
}

TEST(ExplainCommentary, PassesThroughMarkedALineOverTheLimitAndReadsTheRest) {
    const std::string name(commentary::kMaxLineBytes - std::string("CPU名称: ").size(), 'x');
    const std::string longest = "CPU名称: " + name;
    ASSERT_EQ(longest.size(), commentary::kMaxLineBytes);
    // The name is longer than a %s of the library can be, so even the longest line is unread,
    // but for what it holds, not for its length.
    commentary::Explanation explanation = ExplainLines("DX11显卡评分:1\n" + longest + "\n" + longest + "x\r\n\n");
    ASSERT_EQ(explanation.Lines.size(), 4u);
    EXPECT_EQ(explanation.Lines[0].Text, "DX11 graphics score: 1");
    EXPECT_EQ(explanation.Lines[1].Reading, LineReading::UnknownText);
    EXPECT_EQ(explanation.Lines[2].Reading, LineReading::TooLong);
    EXPECT_EQ(explanation.Lines[2].Text, u8"CPU名称: " + name + "x");
    EXPECT_EQ(explanation.Lines[3].Reading, LineReading::Read);
    EXPECT_TRUE(explanation.EndsWithLineBreak);
}

// One commentary as each kind of program sends it.
const char kGbk[] =
    "VEN ID: 1002\tDEV ID: 67df\n"
    "该卡为AMD显卡，已安装13.12或更新的驱动\n"
    "当前GINF版本: 10000\t该卡为7系列GCN架构显卡\n"
    "流处理器数量: 2304\t CU:36组\n"
    "显存类型:GDDR 5\n"
    "DX9C显卡评分:11\n"
    "\n"
    "CPU名称: 英特尔 Core i5\n"
    "操作系统版本: Windows 10 64位\n";
const char kUtf8[] =
    u8"VEN ID: 1002\tDEV ID: 67df\n"
    u8"该卡为AMD显卡，已安装13.12或更新的驱动\n"
    u8"当前GINF版本: 10000\t该卡为7系列GCN架构显卡\n"
    u8"流处理器数量: 2304\t CU:36组\n"
    u8"显存类型:GDDR 5\n"
    u8"DX9C显卡评分:11\n"
    u8"\n"
    u8"CPU名称: 英特尔 Core i5\n"
    u8"操作系统版本: Windows 10 64位\n";
const char kEnglish[] =
    u8"Vendor ID: 1002\tDevice ID: 67df\n"
    u8"This is an AMD card with driver 13.12 or newer installed\n"
    u8"Current GINF version: 10000\tThis is a 7 series card of the GCN architecture\n"
    u8"Stream processors: 2304\t Compute units: 36\n"
    u8"Memory type: GDDR 5\n"
    u8"DX9C graphics score: 11\n"
    u8"\n"
    u8"Processor name: 英特尔 Core i5\n"
    u8"Operating system: Windows 10 64-bit\n";

std::string WithCrLf(const std::string& text) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

TEST(ExplainCommentary, GivesTheSameEnglishForEveryEncodingAndLineBreak) {
    const std::string gbk = kGbk, utf8 = kUtf8;
    struct Case {
        const char* Name;
        std::string Sent;
    };
    const Case cases[] = {
        {"GBK, LF", gbk},
        {"GBK, CRLF", WithCrLf(gbk)},
        {"UTF-8, LF", utf8},
        {"UTF-8, CRLF", WithCrLf(utf8)},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8},
        // A line pasted in from a converted copy of the commentary.
        {"GBK with one UTF-8 line", gbk.substr(0, gbk.find("CPU")) + u8"CPU名称: 英特尔 Core i5\n" +
                                        gbk.substr(gbk.find("操作"))},
    };
    for (const Case& c : cases) EXPECT_EQ(ExplainCommentary(c.Sent), kEnglish) << c.Name;
}

// Short GBK texts can also be valid UTF-8 ("位" is CE BB, a Greek letter in UTF-8); the one
// that reads as commentary wins.
TEST(ExplainCommentary, ReadsAGbkLineThatIsAlsoValidUtf8) {
    ASSERT_EQ(std::string(" 64位"), " 64\xCE\xBB");
    EXPECT_EQ(ExplainCommentary(" 64位\n"), " 64-bit\n");
    EXPECT_EQ(ExplainCommentary(std::string(u8"操作系统版本: Windows 10 64位\n") + " 32位\n"),
              "Operating system: Windows 10 64-bit\n 32-bit\n");
}

TEST(ExplainCommentary, KeepsAMissingFinalLineBreakMissing) {
    EXPECT_EQ(ExplainCommentary("DX9C显卡评分:3\n\n32位"), "DX9C graphics score: 3\n\n32-bit");
    EXPECT_EQ(ExplainCommentary(""), "");
}

}  // namespace
