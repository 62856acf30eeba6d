// vorn-fleet compare: its counts and transitions are those of grading the population with
// each override set, and the moved PCs it lists are the first ones of the input.
#include <array>
#include <map>

#include "fleet_runner.h"
#include "json_lines.h"
#include "ini_profile.h"
#include "sha256_hex.h"
#include "tallies/comparison.h"

namespace {

using namespace fleet_test;

struct Tally {
    std::map<std::string, std::map<std::string, unsigned>> Counts;  // "return"/"dx9"/"dx11" -> level -> PCs
    std::vector<std::array<unsigned, 3>> Levels;                     // return, dx9, dx11 of each PC
};

Tally TallyGradeLines(const std::string& output) {
    Tally tally;
    for (const std::string& text : Lines(output)) {
        rapidjson::Document line = ParseJson(text);
        std::array<unsigned, 3> levels = {(unsigned)line["return"].GetInt(), line["dx9"].GetUint(), line["dx11"].GetUint()};
        tally.Levels.push_back(levels);
        ++tally.Counts["return"][std::to_string(levels[0])];
        ++tally.Counts["dx9"][std::to_string(levels[1])];
        ++tally.Counts["dx11"][std::to_string(levels[2])];
    }
    return tally;
}

void ExpectCounts(const rapidjson::Value& reported, const Tally& graded, const char* set) {
    for (const char* tier : {"return", "dx9", "dx11"}) {
        unsigned total = 0;
        for (auto member = reported[tier].MemberBegin(); member != reported[tier].MemberEnd(); ++member) {
            std::string level = member->name.GetString();
            auto found = graded.Counts.at(tier).find(level);
            EXPECT_EQ(member->value.GetUint(), found == graded.Counts.at(tier).end() ? 0u : found->second)
                << set << " " << tier << " " << level;
            total += member->value.GetUint();
        }
        EXPECT_EQ(total, graded.Levels.size()) << set << " " << tier << ": a level is missing from the report";
    }
}

class FleetCompare : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        WriteAfterSet();
        WriteAll(Folder("pcs.jsonl"), Population(400));
    }
};

TEST_F(FleetCompare, CountsAndTransitionsAgreeWithGradingEachSet) {
    std::string input = Quoted(Folder("pcs.jsonl"));
    Outcome before = Fleet("grade --dir " + Quoted(Folder("none")) + " " + input);
    Outcome after = Fleet("grade --dir " + Quoted(Folder("after")) + " " + input);
    Outcome compare = Fleet("compare --json --list 5 --before " + Quoted(Folder("none")) + " --after " +
                        Quoted(Folder("after")) + " " + input);
    ASSERT_EQ(compare.ExitCode, 0) << compare.Err;
    Tally b = TallyGradeLines(before.Out), a = TallyGradeLines(after.Out);
    ASSERT_EQ(b.Levels.size(), 400u);

    rapidjson::Document report = ParseJson(compare.Out);
    EXPECT_EQ(report["pcs"].GetUint(), 400u);
    EXPECT_EQ(report["refused"].GetUint(), 0u);
    ExpectCounts(report["before"], b, "before");
    ExpectCounts(report["after"], a, "after");

    std::map<std::pair<unsigned, unsigned>, unsigned> dx9Moves, dx11Moves;
    std::vector<size_t> moved;
    for (size_t i = 0; i < b.Levels.size(); ++i) {
        if (b.Levels[i][1] != a.Levels[i][1]) ++dx9Moves[{b.Levels[i][1], a.Levels[i][1]}];
        if (b.Levels[i][2] != a.Levels[i][2]) ++dx11Moves[{b.Levels[i][2], a.Levels[i][2]}];
        if (b.Levels[i] != a.Levels[i]) moved.push_back(i);
    }
    ASSERT_FALSE(dx9Moves.empty());
    ASSERT_FALSE(dx11Moves.empty());
    EXPECT_EQ(report["moved"].GetUint(), moved.size());
    for (auto [tier, moves] : {std::make_pair("dx9", dx9Moves), std::make_pair("dx11", dx11Moves)}) {
        std::map<std::pair<unsigned, unsigned>, unsigned> reported;
        for (const auto& move : report["transitions"][tier].GetArray())
            reported[{move["from"].GetUint(), move["to"].GetUint()}] = move["pcs"].GetUint();
        EXPECT_EQ(reported, moves) << tier;
    }

    // The first moved PCs of the input, each with the lines that tell why it moved.
    const rapidjson::Value& listed = report["movedPcs"];
    ASSERT_EQ(listed.Size(), std::min<size_t>(5, moved.size()));
    std::vector<std::string> ids;
    for (const std::string& text : Lines(before.Out)) ids.push_back(ParseJson(text)["id"].GetString());
    for (rapidjson::SizeType i = 0; i < listed.Size(); ++i) {
        EXPECT_EQ(std::string(listed[i]["id"].GetString()), ids[moved[i]]);
        EXPECT_EQ(listed[i]["after"]["dx9"].GetUint(), a.Levels[moved[i]][1]);
        EXPECT_GT(listed[i]["lines"].Size(), 0u);
    }

    // Which override files each side was graded with: the folder as given, each file by name
    // with the SHA-256 sha256sum gives it; and how many moved PCs the report keeps.
    EXPECT_EQ(std::string(report["before"]["overrides"].GetString()), Folder("none").string());
    EXPECT_EQ(report["before"]["files"].MemberCount(), 0u);
    EXPECT_EQ(std::string(report["after"]["overrides"].GetString()), Folder("after").string());
    const rapidjson::Value& files = report["after"]["files"];
    ASSERT_EQ(files.MemberCount(), 2u);
    for (const char* name : {"evalPerformance.ini", "Tolkgameset.ini"}) {
        Outcome sum = Shell("sha256sum " + Quoted((Folder("after") / name).string()));
        ASSERT_TRUE(files.HasMember(name)) << name;
        EXPECT_EQ(std::string(files[name].GetString()), sum.Out.substr(0, 64)) << name;
    }
    EXPECT_EQ(report["list"].GetUint(), 5u);

    // The same report whatever the number of workers, and a text one for a terminal.
    Outcome alone = Fleet("compare --json --list 5 --jobs 1 --before " + Quoted(Folder("none")) + " --after " +
                      Quoted(Folder("after")) + " " + input);
    EXPECT_EQ(alone.Out, compare.Out);
    Outcome text = Fleet("compare --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("after")) + " " + input);
    EXPECT_NE(text.Out.find("Graded: 400 PCs.\nMoved: " + std::to_string(moved.size()) + " PCs"), std::string::npos)
        << text.Out;
}

// One PC whose DX11 level the 8 GB band's lower cap takes from 5 to 3, and a line that is no
// PC: the counts, the direction of the move and the refusal, as literal values.
TEST_F(FleetCompare, OnePcDownAndOneLineRefused) {
    fs::create_directory(Folder("cap"));
    WriteAll(Folder("cap") / "Tolkgameset.ini", "[BV]\n8gmax=3\n");
    WriteAll(Folder("more.jsonl"), "{\"id\":\"bare\"}\nnot a PC\n");
    std::string sets = " --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("cap")) + " ";
    std::string rx580 = Quoted(std::string(VORN_SOURCE_DIR) + "/examples/pcs/rx580-8gb-i5-6600k-win10-64.ini");

    Outcome one = Fleet("compare --json" + sets + rx580);
    ASSERT_EQ(one.ExitCode, 0) << one.Err;
    EXPECT_EQ(one.Out.substr(0, one.Out.find(",\"before\"")),
              "{\"shards\":1,\"pcs\":1,\"refused\":0,\"moved\":1,\"up\":{\"dx9\":0,\"dx11\":0},\"down\":{\"dx9\":0,\"dx11\":1}");
    rapidjson::Document report = ParseJson(one.Out);
    EXPECT_EQ(report["before"]["dx11"]["5"].GetUint(), 1u);
    EXPECT_EQ(report["after"]["dx11"]["3"].GetUint(), 1u);
    // The system score line reads the same in both tiers; only its tier tells which moved.
    auto linesOf = [](const rapidjson::Document& report) {
        std::vector<std::string> lines;
        for (const auto& line : report["movedPcs"][0]["lines"].GetArray()) lines.push_back(line.GetString());
        return lines;
    };
    EXPECT_EQ(linesOf(report), (std::vector<std::string>{u8"-DX11: CPU,内存,系统评分:5", u8"+DX11: CPU,内存,系统评分:3"}));

    // --english: the same lines in English, in each of the three reports.
    fs::path page = Folder("english.html");
    Outcome english = Fleet("compare --json --english --html " + Quoted(page.string()) + sets + rx580);
    ASSERT_EQ(english.ExitCode, 0) << english.Err;
    const std::vector<std::string> inEnglish = {"-DX11: Processor, memory and system score: 5",
                                                "+DX11: Processor, memory and system score: 3"};
    EXPECT_EQ(linesOf(ParseJson(english.Out)), inEnglish);
    std::string html = ReadAll(page);
    for (const std::string& line : inEnglish) EXPECT_NE(html.find(line), std::string::npos) << line;
    Outcome englishText = Fleet("compare --english" + sets + rx580);
    for (const std::string& line : inEnglish)
        EXPECT_NE(englishText.Out.find("      " + line + "\n"), std::string::npos) << englishText.Out;

    Outcome refused = Fleet("compare --json --html " + Quoted(Folder("refused.html")) + sets + rx580 + " " +
                            Quoted(Folder("more.jsonl")));
    EXPECT_EQ(refused.ExitCode, 1) << refused.Err;
    EXPECT_EQ(refused.Out.substr(0, refused.Out.find(",\"up\"")), "{\"shards\":1,\"pcs\":2,\"refused\":1,\"moved\":1");
    EXPECT_NE(refused.Err.find(Folder("more.jsonl").string() + ":2: "), std::string::npos) << refused.Err;
    EXPECT_NE(refused.Err.find("vorn-fleet: 1 PC refused\n"), std::string::npos) << refused.Err;
    // The page lists it: the line's id and what is wrong with it.
    std::string listed = "<tr><td class=\"id\">" + Folder("more.jsonl").string() + ":2</td><td class=\"message\">" +
                         Folder("more.jsonl").string() + ":2: ";
    EXPECT_NE(ReadAll(Folder("refused.html")).find(listed), std::string::npos) << ReadAll(Folder("refused.html"));

    Outcome text = Fleet("compare" + sets + rx580);
    // The verdict first, in the words an operator reads: one PC, one board down, the one entry.
    EXPECT_EQ(text.Out.substr(0, text.Out.find("\n\n")),
              "Input: " + std::string(VORN_SOURCE_DIR) + "/examples/pcs/rx580-8gb-i5-6600k-win10-64.ini.\n"
              "Graded: 1 PC.\n"
              "Moved: 1 PC (100.0%).\n"
              "DX9C: 0 PCs (0.0%) up, 0 PCs (0.0%) down.\n"
              "DX11: 0 PCs (0.0%) up, 1 PC (100.0%) down.\n"
              "Moved down most: 1002:67df Ellesmere [Radeon RX 470/480/570/570X/580/580X/... (DX9C 0 PCs, DX11 1 PC down).\n"
              "Before: " + Folder("none").string() + ": no override files (every default).\n"
              "After: " + Folder("cap").string() + ": Tolkgameset.ini (SHA-256 " + Sha256Hex(ReadAll(Folder("cap") / "Tolkgameset.ini")) + ").\n"
              "Entries that differ: 1.\n"
              "  Tolkgameset.ini [BV] 8gmax: (none) -> \"3\"")
        << text.Out;
}

// What the verdict says of the sets themselves: the same files in two folders are identical; files
// that differ only in comments and in entries Windows answers alike differ in no entry; and each
// entry that does differ, in either file, with its value or (none) on each side.
TEST_F(FleetCompare, TheVerdictNamesTheEntriesThatDiffer) {
    std::string rx580 = Quoted(std::string(VORN_SOURCE_DIR) + "/examples/pcs/rx580-8gb-i5-6600k-win10-64.ini");
    const struct {
        std::string Before, After, Says;
        unsigned Count;
    } cases[] = {
        {"[BV]\n8gmax=3\n", "[BV]\n8gmax=3\n", "The two sets are identical.\n", 0},
        {"[BV]\n8gmax=3\n", "; capped\n[bv]\n8GMAX = 03\n;8gmax=5\n",
         "The two sets' files differ, but Windows reads every entry of them alike.\n", 0},
        // A key without a value answers as one that is not there; one that is no number, 0.
        {"[BV]\n8gmax=3\nold=1\n", "[BV]\n8gmax=5\nempty=\nword=x\n",
         "Entries that differ: 3.\n  Tolkgameset.ini [BV] 8gmax: \"3\" -> \"5\"\n"
         "  Tolkgameset.ini [BV] word: (none) -> \"x\"\n"
         "  Tolkgameset.ini [BV] old: \"1\" -> (none)\n\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.After);
        for (const char* side : {"one", "two"}) fs::create_directories(Folder(side));
        WriteAll(Folder("one") / "Tolkgameset.ini", c.Before);
        WriteAll(Folder("two") / "Tolkgameset.ini", c.After);
        std::string sets = " --before " + Quoted(Folder("one")) + " --after " + Quoted(Folder("two")) + " ";
        Outcome text = Fleet("compare" + sets + rx580);
        EXPECT_NE(text.Out.find(c.Says), std::string::npos) << text.Out;
        rapidjson::Document report = ParseJson(Fleet("compare --json" + sets + rx580).Out);
        EXPECT_EQ(report["differingEntries"]["count"].GetUint(), c.Count);
        EXPECT_EQ(report["differingEntries"]["entries"].Size(), c.Count);
    }
}

// An id is outside text: what a terminal would act on (a bell, an escape sequence) is shown
// escaped in the text report, never passed to it.
TEST_F(FleetCompare, ControlCharactersOfAnIdReachNoTerminal) {
    fs::create_directory(Folder("cap"));
    WriteAll(Folder("cap") / "Tolkgameset.ini", "[BV]\n8gmax=3\n");
    ProfileReading rx580 = ReadProfile(std::string(VORN_SOURCE_DIR) + "/examples/pcs/rx580-8gb-i5-6600k-win10-64.ini");
    ASSERT_TRUE(rx580.Ok);
    WriteAll(Folder("bell.jsonl"), WriteJsonLine("\abell\x1b[31mred\x7f", rx580.Machine));

    Outcome text = Fleet("compare --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("cap")) + " " +
                         Quoted(Folder("bell.jsonl")));
    ASSERT_EQ(text.ExitCode, 0) << text.Err;
    EXPECT_NE(text.Out.find("  \\x07bell\\x1B[31mred\\x7F: "), std::string::npos) << text.Out;
    EXPECT_EQ(text.Out.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.Out.find('\a'), std::string::npos);
}

// The moved PCs of each board, and the transitions of each tier between them, are those of
// grading the population with each set, each PC counted by the board its description names.
TEST_F(FleetCompare, MovedPcsByBoardAreThoseOfGradingEachSet) {
    std::string input = Quoted(Folder("pcs.jsonl"));
    Outcome before = Fleet("grade --dir " + Quoted(Folder("none")) + " " + input);
    Outcome after = Fleet("grade --dir " + Quoted(Folder("after")) + " " + input);
    Tally b = TallyGradeLines(before.Out), a = TallyGradeLines(after.Out);
    std::vector<std::string> lines = Lines(ReadAll(Folder("pcs.jsonl")));
    ASSERT_EQ(lines.size(), b.Levels.size());
    // "10de:05e3 PCS dx9 5->7:N ... dx11 ..." for each board with moved PCs.
    std::map<std::string, std::pair<unsigned, std::map<std::string, unsigned>>> counted;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (b.Levels[i] == a.Levels[i]) continue;
        PcReading pc = ParseJsonLine("pcs.jsonl", (unsigned)i + 1, lines[i]);
        ASSERT_TRUE(pc.Ok);
        char board[24];
        std::snprintf(board, sizeof board, "%04x:%04x", (unsigned)pc.Machine.D3D9.VendorId,
                      (unsigned)pc.Machine.D3D9.DeviceId);
        auto& moved = counted[board];
        ++moved.first;
        for (size_t tier : {1, 2})
            if (b.Levels[i][tier] != a.Levels[i][tier])
                ++moved.second[(tier == 1 ? "dx9 " : "dx11 ") + std::to_string(b.Levels[i][tier]) + "->" +
                               std::to_string(a.Levels[i][tier])];
    }
    ASSERT_GE(counted.size(), 2u);

    Outcome compare = Fleet("compare --json --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("after")) +
                            " " + input);
    ASSERT_EQ(compare.ExitCode, 0) << compare.Err;
    rapidjson::Document report = ParseJson(compare.Out);
    std::map<std::string, std::pair<unsigned, std::map<std::string, unsigned>>> reported;
    unsigned last = ~0u;
    for (const auto& board : report["movedBoards"].GetArray()) {
        std::string id = std::string(board["vendor"].GetString()).substr(2) + ":" +
                         std::string(board["device"].GetString()).substr(2);
        auto& moved = reported[id];
        moved.first = board["pcs"].GetUint();
        EXPECT_LE(moved.first, last) << id << ": the boards by PCs, most first";
        last = moved.first;
        for (const char* tier : {"dx9", "dx11"})
            for (const auto& move : board["transitions"][tier].GetArray())
                moved.second[std::string(tier) + " " + std::to_string(move["from"].GetUint()) + "->" +
                             std::to_string(move["to"].GetUint())] = move["pcs"].GetUint();
    }
    EXPECT_EQ(reported, counted);
}

// On the examples, as literal values: the section of the text report and the page's rows,
// each board named by the database when it lists the board.
TEST_F(FleetCompare, MovedPcsByBoardOfTheExamples) {
    WriteAll(Folder("pci.ids"), "10de  NVIDIA Corporation\n\t05e3  GT200b [GeForce GTX 285]\n");
    std::string arguments = "--pci-ids " + Quoted(Folder("pci.ids")) + " --before " + Quoted(Folder("none")) +
                            " --after " + Quoted(Folder("after")) + " --html " + Quoted(Folder("page.html")) + " " +
                            Quoted(std::string(VORN_SOURCE_DIR) + "/examples/pcs");
    Outcome text = Fleet("compare " + arguments);
    ASSERT_EQ(text.ExitCode, 0) << text.Err;
    // The head of the table, and its first board, the only one with a DX11 move.
    const std::string head = "  board            PCs     moved   share   DX9C up     down   DX11 up     down\n"
                             "  1002:67df          1         1  100.0%         0        0         0        1\n"
                             "      DX11 5->3: 1\n";
    EXPECT_NE(text.Out.find("\n\nMoved PCs by board (the first 3 of 3 boards; share: of the board's PCs):\n" + head +
                            "  10de:05e3          1         1  100.0%         1        0         0        0\n"
                            "      GT200b [GeForce GTX 285]\n"
                            "      DX9C 5->7: 1\n"
                            "  8086:0416          1         1  100.0%         1        0         0        0\n"
                            "      DX9C 2->6: 1\n\nMoved PCs (the first 3 of 3):\n"),
              std::string::npos)
        << text.Out;
    EXPECT_NE(ReadAll(Folder("page.html"))
                  .find("<tr class=\"moved-board\" data-board=\"10de:05e3\"><td class=\"board\">10de:05e3</td>"
                        "<td class=\"name\">GT200b [GeForce GTX 285]</td><td>1</td><td>1</td><td>100.0%</td>"
                        "<td class=\"moves\">\xE2\x96\xB2 1</td><td class=\"moves\"></td><td class=\"moves\"></td><td class=\"moves\"></td>"
                        "<td class=\"list\">5 &rarr; 7: 1</td>"
                        "<td class=\"list\"></td></tr>"),
              std::string::npos);
    Outcome json = Fleet("compare --json " + arguments);
    std::string out = json.Out;
    // The report from the field `from` up to the next, `to`.
    auto section = [&out](const std::string& from, const std::string& to) {
        size_t at = out.find(from);
        return at == std::string::npos ? "(no " + from + ")" : out.substr(at, out.find(to, at) - at);
    };
    // Every graded board, moved or not, with its PCs: one each of the examples.
    EXPECT_EQ(section(",\"gradedBoards\":", ",\"movedBoards\":"),
              ",\"gradedBoards\":[{\"vendor\":\"0x1002\",\"device\":\"0x6738\",\"pcs\":1},"
              "{\"vendor\":\"0x1002\",\"device\":\"0x67df\",\"pcs\":1},{\"vendor\":\"0x1002\",\"device\":\"0x731f\",\"pcs\":1},"
              "{\"vendor\":\"0x10de\",\"device\":\"0x05e3\",\"pcs\":1},{\"vendor\":\"0x10de\",\"device\":\"0x0605\",\"pcs\":1},"
              "{\"vendor\":\"0x10de\",\"device\":\"0x0dc4\",\"pcs\":1},{\"vendor\":\"0x10de\",\"device\":\"0x1380\",\"pcs\":1},"
              "{\"vendor\":\"0x10de\",\"device\":\"0x13c2\",\"pcs\":1},{\"vendor\":\"0x10de\",\"device\":\"0x1c03\",\"pcs\":1},"
              "{\"vendor\":\"0x1414\",\"device\":\"0x008c\",\"pcs\":1},{\"vendor\":\"0x8086\",\"device\":\"0x0416\",\"pcs\":1}]");
    EXPECT_EQ(section(",\"movedBoards\":", ",\"list\":"),
              ",\"movedBoards\":["
              "{\"vendor\":\"0x1002\",\"device\":\"0x67df\",\"name\":\"\",\"pcs\":1,"
              "\"transitions\":{\"dx9\":[],\"dx11\":[{\"from\":5,\"to\":3,\"pcs\":1}]}},"
              "{\"vendor\":\"0x10de\",\"device\":\"0x05e3\",\"name\":\"GT200b [GeForce GTX 285]\",\"pcs\":1,"
              "\"transitions\":{\"dx9\":[{\"from\":5,\"to\":7,\"pcs\":1}],\"dx11\":[]}},"
              "{\"vendor\":\"0x8086\",\"device\":\"0x0416\",\"name\":\"\",\"pcs\":1,"
              "\"transitions\":{\"dx9\":[{\"from\":2,\"to\":6,\"pcs\":1}],\"dx11\":[]}}]");
    // --list 1: the first board of the text; the JSON and the page keep every board.
    Outcome one = Fleet("compare --list 1 " + arguments);
    EXPECT_NE(one.Out.find("Moved PCs by board (the first 1 of 3 boards; share: of the board's PCs):\n" + head + "\n"),
              std::string::npos)
        << one.Out;
    EXPECT_EQ(ParseJson(Fleet("compare --json --list 1 " + arguments).Out)["movedBoards"].Size(), 3u);
}

TEST(DifferingLines, ListsWhatOnlyOneSidePrintedInOrder) {
    const struct {
        const char* Before;
        const char* After;
        std::vector<std::string> Expected;
    } cases[] = {
        {"a\nb\nc\n", "a\nb\nc\n", {}},
        {"a\nb\nc\n", "a\nB\nc\n", {"-b", "+B"}},
        {"a\nc\n", "a\nb\nc\n", {"+b"}},
        {"a\nb\nb\nc\n", "a\nb\nc\n", {"-b"}},
        {"score:5\nx\nscore:5\n", "score:7\nx\nscore:7\n", {"-score:5", "+score:7", "-score:5", "+score:7"}},
        {"", "a\n", {"+a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(DifferingLines(c.Before, c.After), c.Expected) << c.Before << "|" << c.After;
}

}  // namespace
