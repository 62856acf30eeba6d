// The grading result that VornLV and the tools share, and the simulated PC's settings for
// grading many PCs in a row: commentary left unformatted, override files held in memory.
#include <string>

#include "entry/grading.h"
#include "graphics_boards.h"
#include "sim_fixture.h"
#include "system_pc.h"
#include "vorn.h"

namespace {

using namespace graphics_boards;

class GradingTest : public SimTest {
protected:
    // Both settings belong to sim and not to machine, so a fresh Machine does not undo them.
    // Googletest runs TearDown even after a failed ASSERT has cut a test short, so the next test
    // still starts from the defaults.
    void TearDown() override {
        sim::SetCommentaryWanted(true);
        sim::UseOverrideFiles(nullptr);
        SimTest::TearDown();
    }
};

// In order: name, physical cores, logical processors, MHz, memory in MB, Windows major and minor
// version.
const system_pc::Pc kQuadCore = {"Intel(R) Core(TM) i5-4590 CPU @ 3.30GHz", 4, 4, 3300, 8128, 10, 0, true};
const system_pc::Pc kXpDualCore = {"Intel(R) Core(TM)2 Duo CPU E8400 @ 3.00GHz", 2, 2, 3000, 4032, 5, 1, false};

TEST_F(GradingTest, TheResultHoldsTheScoresTheCommentaryPrints) {
    const struct {
        const char* What;
        void (*Describe)(machine::Machine& m);
        // In order: Return, Dx9Level, Dx11Level, Dx9Graphics, Dx9System, Dx11Graded, Dx11Graphics,
        // Dx11System, then two members the loop does not compare. In these rows a level is the
        // lower of its tier's two scores: 9 and 7 give Dx9Level 7, 4 and 5 give Dx11Level 4.
        GradingResult Expected;
        const char* Scores;  // the four score lines, in order
    } cases[] = {
        {"NVIDIA board: both tiers",
         [](machine::Machine& m) {
             Nvidia(m, 0x13C2, "GeForce GTX 970", 4096, 1664, 256);
             system_pc::Describe(m, kQuadCore);
         },
         {3, 10, 4, 10, 10, true, 4, 5, {}, {}}, "DX9C显卡评分:10|CPU,内存,系统评分:10|DX11显卡评分:4|CPU,内存,系统评分:5"},
        {"Windows XP: the DX11 tier is not graded",
         [](machine::Machine& m) {
             Nvidia(m, 0x13C2, "GeForce GTX 970", 4096, 1664, 256);
             system_pc::Describe(m, kXpDualCore);
             m.Kernel.VersionExMajor = 5;
         },
         {1, 7, 0, 9, 7, false, 0, 0, {}, {}}, "DX9C显卡评分:9|CPU,内存,系统评分:7"},
        {"an unidentified board stops at DX9C",
         [](machine::Machine& m) {
             m.D3D9.VendorId = 0x1234;
             system_pc::Describe(m, kQuadCore);
         },
         {0, 0, 0, 0, 10, false, 0, 0, {}, {}}, "DX9C显卡评分:0|CPU,内存,系统评分:10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Without a new Machine the VersionExMajor of 5 from the Windows XP row would still stand
        // in the row after it.
        machine = machine::Machine();
        c.Describe(machine);
        Install();
        GradingResult result = GradeThisPc();
        EXPECT_EQ(result.Return, c.Expected.Return);
        EXPECT_EQ(result.Dx9Level, c.Expected.Dx9Level);
        EXPECT_EQ(result.Dx11Level, c.Expected.Dx11Level);
        EXPECT_EQ(result.Dx9Graphics, c.Expected.Dx9Graphics);
        EXPECT_EQ(result.Dx9System, c.Expected.Dx9System);
        EXPECT_EQ(result.Dx11Graded, c.Expected.Dx11Graded);
        EXPECT_EQ(result.Dx11Graphics, c.Expected.Dx11Graphics);
        EXPECT_EQ(result.Dx11System, c.Expected.Dx11System);
        std::string scores;
        const std::string& output = sim::Output();
        // Each hit is widened to its whole line, from behind the previous line break to the next
        // one, so the label is compared along with the number. Stepping on by 1 keeps find from
        // returning the same hit for ever.
        for (size_t at = 0; (at = output.find("评分:", at)) != std::string::npos; at += 1) {
            size_t start = output.rfind("\n", at);
            start = start == std::string::npos ? 0 : start + 1;
            scores += (scores.empty() ? "" : "|") + output.substr(start, output.find('\n', at) - start);
        }
        EXPECT_EQ(scores, c.Scores);
        ExpectNothingHeld();
    }
}

TEST_F(GradingTest, WithoutCommentaryTheLevelsAreThoseOfAFullCall) {
    Amd(machine, 0x67DF, true, 36, 8192, 256, 1340, 2000);
    system_pc::Describe(machine, kQuadCore);
    Install();
    GradingResult full = GradeThisPc();
    // If the full call printed nothing, the empty output expected below would show nothing about
    // the setting.
    ASSERT_FALSE(sim::Output().empty());

    sim::SetCommentaryWanted(false);
    // The output has to start afresh here, or the text of the full call would still be in it.
    Install();
    GradingResult quiet = GradeThisPc();
    EXPECT_EQ(sim::Output(), "");
    EXPECT_EQ(quiet.Return, full.Return);
    EXPECT_EQ(quiet.Dx9Level, full.Dx9Level);
    EXPECT_EQ(quiet.Dx11Level, full.Dx11Level);
    EXPECT_EQ(quiet.Dx11Graphics, full.Dx11Graphics);
    ExpectNothingHeld();
}

// ASCII text as Notepad saves it as "Unicode".
std::string Utf16LeWithMark(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    // The braces make a string of two characters, the letter and a zero byte: '[' becomes 5B 00.
    // With parentheses the letter would be taken as a count of zero bytes.
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

TEST_F(GradingTest, OverrideFilesHeldInMemoryReplaceTheDisk) {
    machine.D3D9.VendorId = 0x8086;
    machine.D3D9.DeviceId = 0x0412;
    system_pc::Describe(machine, kQuadCore);
    // The disk holds 5 and 1, values that no row below expects, so a read that reaches the disk
    // shows up as a wrong score.
    WriteFile("evalPerformance.ini", "[8086]\n0412=5\n");
    WriteFile("Tolkgameset.ini", "[BV]\n8gmax=1\n");
    // Without a value the 8 GB band caps the DX11 system score at 5.
    const struct {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Files;
        // An Intel board without a value scores 2, so a 2 means that the lookup found nothing.
        uint16_t Dx9Graphics, Dx11System;
    } cases[] = {
        {"the held file, not the one on disk", {{".\\evalPerformance.ini", "[8086]\r\n0412=7\r\n"}}, 7, 5},
        // Windows reads a UTF-8 byte order mark as part of line 1 (Wine skips it).
        {"a UTF-8 mark hides a section header on line 1", {{".\\evalPerformance.ini", "\xEF\xBB\xBF[8086]\n0412=9\n"}}, 2, 5},
        {"but not one on a later line", {{".\\evalPerformance.ini", "\xEF\xBB\xBF; boards\n[8086]\n0412=9\n"}}, 9, 5},
        {"UTF-16LE with its mark is read as Unicode text", {{".\\evalPerformance.ini", Utf16LeWithMark("[8086]\r\n0412=9\r\n")}},
         9, 5},
        {"a file not held is missing, whatever the disk has", {{".\\Tolkgameset.ini", "[BV]\n8gmax=3\n"}}, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The address of this loop local is handed over, so it is good for one pass: the next pass
        // hands over its own before grading, and the call after the loop takes the last one away.
        sim::OverrideFiles files{c.Files};
        sim::UseOverrideFiles(&files);
        Install();
        GradingResult result = GradeThisPc();
        EXPECT_EQ(result.Dx9Graphics, c.Dx9Graphics);
        EXPECT_EQ(result.Dx11System, c.Dx11System);
        // The library still asks for each value as it does on Windows.
        EXPECT_EQ(BoardReads(), (std::vector<std::string>{"8086|0412", "other file: .\\Tolkgameset.ini|BV|8gmax"}));
    }
    sim::UseOverrideFiles(nullptr);
    Install();
    // Reading 5 and 1 now shows that both disk files were there throughout the loop and were
    // passed over.
    GradingResult fromDisk = GradeThisPc();
    EXPECT_EQ(fromDisk.Dx9Graphics, 5);
    EXPECT_EQ(fromDisk.Dx11System, 1);
}

}  // namespace
