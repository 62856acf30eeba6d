// vorn-fleet boards: what each board gets is what grading each of its PCs alone gives, counted
// by the board the PC's description names; boards are named by the PCI ID database, else by
// the NVIDIA name most of their PCs report; every route of the table is taken by some PC here.
#include <map>
#include <set>

#include "fleet_runner.h"
#include "grading/route_table.h"
#include "json_lines.h"
#include "reports/boards_reports.h"
#include "ini_profile.h"
#include "tallies/board_tally.h"
#include "tallies/comparison.h"
#include "text_encoding.h"

namespace {

using namespace fleet_test;

// A small database: some of the examples' boards, so that the others show how an unlisted
// board is named.
const char kPciIds[] =
    "#\tVersion: 2099.01.01\n"
    "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
    "\t6738  Barts XT [Radeon HD 6870]\n"
    "\t67df  Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]\n"
    "10de  NVIDIA Corporation\n"
    "\t05e3  GT200b [GeForce GTX 285]\n"
    "\t0605  G92 [GeForce 9800 GT]\n"
    "\t1380  GM107 [GeForce GTX 750 Ti]\n"
    "8086  Intel Corporation\n"
    "\t0416  4th Gen Core Processor Integrated Graphics Controller\n";

// The non-zero counts of an object of counts, in its order: "7:1 10:2".
std::string NonZero(const rapidjson::Value& counts) {
    std::string text;
    for (const auto& count : counts.GetObject())
        if (count.value.GetUint64() > 0)
            text += (text.empty() ? "" : " ") + std::string(count.name.GetString()) + ":" +
                    std::to_string(count.value.GetUint64());
    return text;
}

std::string Limited(const rapidjson::Value& limited) {
    return std::to_string(limited["graphics"].GetUint64()) + "/" + std::to_string(limited["system"].GetUint64()) + "/" +
           std::to_string(limited["both"].GetUint64());
}

// A board of the JSON report in one line: "1002:6738 'NAME' 1 PCs; dx9 LEVELS ROUTES
// GRAPHICS/SYSTEM/BOTH; dx11 ...; gate N; entry VALUE:PCS default:PCS".
std::string Summary(const rapidjson::Value& board, bool withName = true) {
    std::string entry = NonZero(board["overrides"]);
    if (board["defaults"].GetUint64() > 0)
        entry += (entry.empty() ? "" : " ") + std::string("default:") + std::to_string(board["defaults"].GetUint64());
    std::string text = std::string(board["vendor"].GetString()).substr(2) + ":" +
                       std::string(board["device"].GetString()).substr(2) + " ";
    if (withName) text += "'" + std::string(board["name"].GetString()) + "' ";
    text += std::to_string(board["pcs"].GetUint64()) + " PCs";
    for (const char* tier : {"dx9", "dx11"})
        text += std::string("; ") + tier + " " + NonZero(board[tier]) + " " + NonZero(board["routes"][tier]) + " " +
                Limited(board["limitedBy"][tier]);
    return text + "; gate " + std::to_string(board["gateFailed"].GetUint64()) + "; entry " + (entry.empty() ? "-" : entry);
}

std::vector<std::string> Summaries(const rapidjson::Value& report, bool withName = true) {
    std::vector<std::string> boards;
    for (const auto& board : report["boards"].GetArray()) boards.push_back(Summary(board, withName));
    return boards;
}

// What one board's PCs get, counted from grade's lines.
struct GradedBoard {
    unsigned long Pcs = 0;
    std::map<unsigned, unsigned long> Dx9, Dx11;
    std::map<std::string, unsigned long> Dx9Routes, Dx11Routes;
    unsigned long Dx9Limited[3] = {}, Dx11Limited[3] = {};
    unsigned long GateFailed = 0;
    std::map<unsigned, unsigned long> Overrides;
    unsigned long Defaults = 0;
};

std::string CountsText(const std::map<unsigned, unsigned long>& counts) {
    std::string text;
    for (const auto& count : counts)
        text += (text.empty() ? "" : " ") + std::to_string(count.first) + ":" + std::to_string(count.second);
    return text;
}

// The routes in the order of the table, as the report lists them.
std::string RoutesText(Tier tier, const std::map<std::string, unsigned long>& routes) {
    std::string text;
    for (GraphicsRouteName route : RoutesOf(tier)) {
        auto found = routes.find(RouteLabel(route));
        if (found != routes.end()) text += (text.empty() ? "" : " ") + found->first + ":" + std::to_string(found->second);
    }
    return text;
}

std::string LimitedText(const unsigned long (&limited)[3]) {
    return std::to_string(limited[0]) + "/" + std::to_string(limited[1]) + "/" + std::to_string(limited[2]);
}

std::string Summary(const std::string& board, const GradedBoard& b) {
    std::string entry = CountsText(b.Overrides);
    if (b.Defaults > 0) entry += (entry.empty() ? "" : " ") + std::string("default:") + std::to_string(b.Defaults);
    return board + " " + std::to_string(b.Pcs) + " PCs; dx9 " + CountsText(b.Dx9) + " " + RoutesText(TierDx9, b.Dx9Routes) +
           " " + LimitedText(b.Dx9Limited) + "; dx11 " + CountsText(b.Dx11) + " " + RoutesText(TierDx11, b.Dx11Routes) +
           " " + LimitedText(b.Dx11Limited) + "; gate " + std::to_string(b.GateFailed) + "; entry " +
           (entry.empty() ? "-" : entry);
}

void CountLimit(unsigned long (&limited)[3], unsigned graphics, unsigned system) {
    ++limited[graphics < system ? 0 : system < graphics ? 1 : 2];
}

// The board of each PC of JSON Lines, as its description names adapter 0: "10de:13c2".
std::vector<std::string> BoardsOfLines(const std::string& jsonLines) {
    std::vector<std::string> boards;
    unsigned number = 0;
    for (const std::string& line : Lines(jsonLines)) {
        PcReading pc = ParseJsonLine("pcs.jsonl", ++number, line);
        EXPECT_TRUE(pc.Ok) << line;
        char board[24];
        std::snprintf(board, sizeof board, "%04x:%04x", (unsigned)pc.Machine.D3D9.VendorId,
                      (unsigned)pc.Machine.D3D9.DeviceId);
        boards.push_back(board);
    }
    return boards;
}

// grade's lines counted by the board of each PC, and the PCs of each route of the population.
struct GradedPopulation {
    std::map<std::string, GradedBoard> Boards;
    std::map<std::string, std::map<std::string, unsigned long>> Routes;  // tier -> route -> PCs
    unsigned long Defaults = 0;
};

GradedPopulation CountGradeLines(const std::string& gradeOutput, const std::vector<std::string>& boards) {
    GradedPopulation population;
    std::vector<std::string> lines = Lines(gradeOutput);
    EXPECT_EQ(lines.size(), boards.size());
    for (size_t i = 0; i < lines.size() && i < boards.size(); ++i) {
        rapidjson::Document line = ParseJson(lines[i]);
        GradedBoard& b = population.Boards[boards[i]];
        const rapidjson::Value &scores = line["scores"], &routes = line["routes"];
        ++b.Pcs;
        ++b.Dx9[line["dx9"].GetUint()];
        ++b.Dx11[line["dx11"].GetUint()];
        std::string dx9Route = routes["dx9"]["route"].GetString();
        std::string dx11Route = routes.HasMember("dx11") ? routes["dx11"]["route"].GetString() : "not-graded";
        ++b.Dx9Routes[dx9Route];
        ++b.Dx11Routes[dx11Route];
        ++population.Routes["dx9"][dx9Route];
        ++population.Routes["dx11"][dx11Route];
        CountLimit(b.Dx9Limited, scores["dx9Graphics"].GetUint(), scores["dx9System"].GetUint());
        if (scores.HasMember("dx11Graphics"))
            CountLimit(b.Dx11Limited, scores["dx11Graphics"].GetUint(), scores["dx11System"].GetUint());
        if (routes.HasMember("dx11") && routes["dx11"].HasMember("gate")) ++b.GateFailed;
        const rapidjson::Value* entry = routes["dx9"].HasMember("override")                              ? &routes["dx9"]
                                        : routes.HasMember("dx11") && routes["dx11"].HasMember("override") ? &routes["dx11"]
                                                                                                          : nullptr;
        if (entry == nullptr) continue;
        if ((*entry)["override"].IsString()) {
            ++b.Defaults;
            ++population.Defaults;
        } else {
            ++b.Overrides[(*entry)["override"].GetUint()];
        }
    }
    return population;
}

class FleetBoards : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        WriteAfterSet();
        WriteAll(Folder("pci.ids"), kPciIds);
        WriteAll(Folder("extra.jsonl"), ExtraPcs());
    }

    // PCs for the routes the examples do not take: an AMD board whose driver has no GINF, and
    // three of a Kepler-class NVIDIA device (11xx) unknown to the database, two of them named
    // alike by their driver.
    static std::string ExtraPcs() {
        std::string amd =
            "{\"id\":\"amd-without-ginf\",\"Direct3D9\":{\"VendorId\":\"0x1002\",\"DeviceId\":\"0x68B8\"},"
            "\"DirectDraw\":{\"LocalVideoMemoryBytes\":1073741824},"
            "\"Windows\":{\"CurrentMajorVersionNumber\":10,\"CurrentMinorVersionNumber\":0}}\n";
        ProfileReading gtx970 = ReadProfile(std::string(VORN_SOURCE_DIR) + "/examples/pcs/gtx970-i7-4790k-win10-64.ini");
        EXPECT_TRUE(gtx970.Ok);
        machine::Machine kepler = gtx970.Machine;
        kepler.D3D9.DeviceId = 0x1180;
        std::string lines = amd;
        for (const char* name : {"GTX 680 OEM", "GeForce GTX 680", "GeForce GTX 680"}) {
            kepler.NvidiaDriver.FullName = name;
            lines += WriteJsonLine(std::string("kepler ") + name, kepler) + "\n";
        }
        return lines;
    }

    Outcome Boards(const std::string& set, const std::string& arguments, const std::string& input = "") const {
        return Fleet("boards --dir " + Quoted(Folder(set)) + " --pci-ids " + Quoted(Folder("pci.ids")) + " " + arguments,
                     input);
    }

    std::string Inputs() const {
        return Quoted(std::string(VORN_SOURCE_DIR) + "/examples/pcs") + " " + Quoted(Folder("extra.jsonl"));
    }
};

TEST_F(FleetBoards, TheExamplesAndAFewMorePcsAsLiteralValues) {
    Outcome run = Boards("none", "--json " + Inputs());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    rapidjson::Document report = ParseJson(run.Out);
    EXPECT_EQ(run.Out.substr(0, run.Out.find(",\"routes\"")),
              "{\"overrides\":\"" + Folder("none").string() +
                  "\",\"pcs\":15,\"refused\":0,\"defaults\":3,\"boardCount\":13");
    EXPECT_EQ(NonZero(report["routes"]["dx9"]),
              "intel-override:1 nvidia-memory-only:1 nvidia-kepler:8 amd-ginf:3 amd-memory-only:1 unknown-vendor:1");
    EXPECT_EQ(NonZero(report["routes"]["dx11"]),
              "intel:1 nvidia-no-shaders:1 nvidia-kepler:3 nvidia-maxwell:4 amd-ginf:3 amd-override:1 not-graded:2");
    EXPECT_EQ(report["gateFailed"].GetUint(), 1u);
    // By PCs, then by ID; the database's names, else the NVIDIA name most PCs give, else none.
    const std::vector<std::string> expected = {
        "10de:1180 'GeForce GTX 680' 3 PCs; dx9 10:3 nvidia-kepler:3 0/0/3; dx11 7:3 nvidia-kepler:3 0/0/3; gate 0; entry -",
        "1002:6738 'Barts XT [Radeon HD 6870]' 1 PCs; dx9 7:1 amd-ginf:1 0/0/1; dx11 2:1 amd-ginf:1 1/0/0; gate 0; entry -",
        "1002:67df 'Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]' 1 PCs; dx9 10:1 amd-ginf:1 0/1/0; "
        "dx11 5:1 amd-ginf:1 0/1/0; gate 0; entry -",
        "1002:68b8 '' 1 PCs; dx9 2:1 amd-memory-only:1 0/1/0; dx11 0:1 amd-override:1 0/0/1; gate 0; entry default:1",
        "1002:731f '' 1 PCs; dx9 10:1 amd-ginf:1 0/1/0; dx11 6:1 amd-ginf:1 1/0/0; gate 0; entry -",
        "10de:05e3 'GT200b [GeForce GTX 285]' 1 PCs; dx9 5:1 nvidia-kepler:1 1/0/0; dx11 0:1 nvidia-maxwell:1 1/0/0; "
        "gate 1; entry -",
        "10de:0605 'G92 [GeForce 9800 GT]' 1 PCs; dx9 4:1 nvidia-kepler:1 1/0/0; dx11 0:1 not-graded:1 0/0/0; gate 0; "
        "entry -",
        "10de:0dc4 'GeForce GTS 450' 1 PCs; dx9 5:1 nvidia-kepler:1 1/0/0; dx11 0:1 nvidia-maxwell:1 0/1/0; gate 0; "
        "entry -",
        "10de:1380 'GM107 [GeForce GTX 750 Ti]' 1 PCs; dx9 3:1 nvidia-memory-only:1 1/0/0; "
        "dx11 0:1 nvidia-no-shaders:1 1/0/0; gate 0; entry default:1",
        "10de:13c2 'GeForce GTX 970' 1 PCs; dx9 10:1 nvidia-kepler:1 0/0/1; dx11 4:1 nvidia-maxwell:1 1/0/0; gate 0; "
        "entry -",
        "10de:1c03 'GeForce GTX 1060 6GB' 1 PCs; dx9 8:1 nvidia-kepler:1 1/0/0; dx11 4:1 nvidia-maxwell:1 1/0/0; gate 0; "
        "entry -",
        "1414:008c '' 1 PCs; dx9 0:1 unknown-vendor:1 1/0/0; dx11 0:1 not-graded:1 0/0/0; gate 0; entry -",
        "8086:0416 '4th Gen Core Processor Integrated Graphics Controller' 1 PCs; dx9 2:1 intel-override:1 1/0/0; "
        "dx11 0:1 intel:1 1/0/0; gate 0; entry default:1",
    };
    EXPECT_EQ(Summaries(report), expected);

    // With the after set: the GTX 285 on the legacy formula, the Intel board's entry of 9 and
    // the lower cap of the 8 GB band.
    Outcome after = Boards("after", "--json " + Inputs());
    ASSERT_EQ(after.ExitCode, 0) << after.Err;
    rapidjson::Document changed = ParseJson(after.Out);
    EXPECT_EQ(changed["defaults"].GetUint(), 2u);
    std::vector<std::string> boards = Summaries(changed);
    for (const char* board : {
             "10de:05e3 'GT200b [GeForce GTX 285]' 1 PCs; dx9 7:1 nvidia-legacy:1 0/1/0; dx11 0:1 nvidia-legacy:1 1/0/0; "
             "gate 1; entry -",
             "8086:0416 '4th Gen Core Processor Integrated Graphics Controller' 1 PCs; dx9 6:1 intel-override:1 0/1/0; "
             "dx11 0:1 intel:1 1/0/0; gate 0; entry 9:1",
             "1002:67df 'Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]' 1 PCs; dx9 10:1 amd-ginf:1 0/1/0; "
             "dx11 3:1 amd-ginf:1 0/1/0; gate 0; entry -",
         })
        EXPECT_NE(std::find(boards.begin(), boards.end(), board), boards.end()) << board;
}

// A population of some four hundred PCs with the after set: every board's counts, levels,
// routes, entries and limits are those of grade's lines of its PCs, whatever the workers.
TEST_F(FleetBoards, APopulationCountsAsGradingEachOfItsPcs) {
    std::string pcs = Population(400) + ExtraPcs();
    WriteAll(Folder("pcs.jsonl"), pcs);
    Outcome graded = Fleet("grade --dir " + Quoted(Folder("after")) + " " + Quoted(Folder("pcs.jsonl")));
    ASSERT_EQ(graded.ExitCode, 0) << graded.Err;
    GradedPopulation expected = CountGradeLines(graded.Out, BoardsOfLines(pcs));

    Outcome run = Boards("after", "--json --jobs 3 " + Quoted(Folder("pcs.jsonl")));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    rapidjson::Document report = ParseJson(run.Out);
    EXPECT_EQ(report["pcs"].GetUint(), 404u);
    EXPECT_EQ(report["defaults"].GetUint(), expected.Defaults);
    EXPECT_EQ(report["boardCount"].GetUint(), expected.Boards.size());
    std::map<std::string, std::string> reported, counted;
    for (const std::string& board : Summaries(report, false)) reported[board.substr(0, 9)] = board;
    for (const auto& board : expected.Boards) counted[board.first] = Summary(board.first, board.second);
    EXPECT_EQ(reported, counted);
    for (const char* tier : {"dx9", "dx11"})
        for (const auto& route : report["routes"][tier].GetObject()) {
            auto found = expected.Routes[tier].find(route.name.GetString());
            EXPECT_EQ(route.value.GetUint64(), found == expected.Routes[tier].end() ? 0 : found->second)
                << tier << " " << route.name.GetString();
        }
    // The population takes routes of both tiers on most kinds of board.
    EXPECT_GE(expected.Routes["dx9"].size(), 6u);
    EXPECT_GE(expected.Routes["dx11"].size(), 7u);

    Outcome alone = Boards("after", "--json --jobs 1 -", pcs);
    EXPECT_EQ(alone.Out, run.Out);
    Outcome text = Boards("after", Quoted(Folder("pcs.jsonl")));
    EXPECT_NE(text.Out.find("404 PCs graded on " + std::to_string(expected.Boards.size()) + " boards, 0 refused\n"),
              std::string::npos)
        << text.Out;
}

// A board of the CSV in the one line Summary makes of the JSON's, its shares checked on the way.
std::string CsvSummary(const std::map<std::string, std::string>& row, unsigned long population) {
    auto count = [&row](const std::string& column) { return std::stoul(row.at(column)); };
    auto expectShare = [&row, &count](const std::string& column, unsigned long total) {
        EXPECT_NEAR(std::stod(row.at(column + "_share")), total == 0 ? 0 : 100.0 * count(column) / total, 0.0005)
            << column;
    };
    unsigned long pcs = count("pcs");
    expectShare("pcs", population);
    std::string entry = row.at("overrides");
    if (count("defaults") > 0) entry += (entry.empty() ? "" : " ") + std::string("default:") + row.at("defaults");
    std::string text = row.at("vendor").substr(2) + ":" + row.at("device").substr(2) + " '" + row.at("name") + "' " +
                       std::to_string(pcs) + " PCs";
    const struct {
        const char* Name;
        Tier Which;
        unsigned Levels;
    } tiers[] = {{"dx9", TierDx9, kDx9Levels}, {"dx11", TierDx11, kDx11Levels}};
    for (const auto& tier : tiers) {
        std::string levels, routes, prefix = tier.Name;
        for (unsigned level = 0; level < tier.Levels; ++level) {
            std::string column = prefix + "_level_" + std::to_string(level);
            expectShare(column, pcs);
            if (count(column) > 0) levels += (levels.empty() ? "" : " ") + std::to_string(level) + ":" + row.at(column);
        }
        for (GraphicsRouteName route : RoutesOf(tier.Which)) {
            std::string column = prefix + "_route_" + RouteLabel(route);
            expectShare(column, pcs);
            if (count(column) > 0) routes += (routes.empty() ? "" : " ") + RouteLabel(route) + ":" + row.at(column);
        }
        text += "; " + prefix + " " + levels + " " + routes + " " + row.at(prefix + "_limited_graphics") + "/" +
                row.at(prefix + "_limited_system") + "/" + row.at(prefix + "_limited_both");
    }
    return text + "; gate " + row.at("gate_failed") + "; entry " + (entry.empty() ? "-" : entry);
}

// --csv writes every board, whatever --top, with the JSON's figures, and a name a spreadsheet
// must read whole though it holds quotes and commas; "-" writes it on standard output in place
// of the text.
TEST_F(FleetBoards, TheCsvHoldsEveryBoardWithTheJsonsFigures) {
    ProfileReading gtx970 = ReadProfile(std::string(VORN_SOURCE_DIR) + "/examples/pcs/gtx970-i7-4790k-win10-64.ini");
    ASSERT_TRUE(gtx970.Ok);
    machine::Machine named = gtx970.Machine;
    named.D3D9.DeviceId = 0x1181;
    WriteAll(Folder("named.jsonl"), WriteJsonLine("named", named) + "\n");
    std::string pciIds = kPciIds, after = "\t1380  GM107 [GeForce GTX 750 Ti]\n";
    WriteAll(Folder("pci.ids"), pciIds.insert(pciIds.find(after) + after.size(), "\t1181  GK104 [GeForce \"GTX\" 680, rev. 2]\n"));
    WriteAll(Folder("pcs.jsonl"), Population(400) + ExtraPcs());
    // The named board last, whose CSV is looked at below.
    const std::string inputs[] = {Quoted(Folder("pcs.jsonl")), Inputs() + " " + Quoted(Folder("named.jsonl"))};
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        Outcome json = Boards("after", "--json --top 2 --csv " + Quoted(Folder("boards.csv")) + " " + input);
        ASSERT_EQ(json.ExitCode, 0) << json.Err;
        rapidjson::Document report = ParseJson(json.Out);
        std::vector<std::string> fromCsv;
        for (const auto& row : CsvRecords(ReadAll(Folder("boards.csv"))))
            fromCsv.push_back(CsvSummary(row, report["pcs"].GetUint()));
        EXPECT_EQ(fromCsv, Summaries(report));
        EXPECT_EQ(fromCsv.size(), report["boardCount"].GetUint());
        Outcome csv = Boards("after", "--top 2 --csv - " + input);
        EXPECT_EQ(csv.Out, ReadAll(Folder("boards.csv")));
    }
    EXPECT_NE(ReadAll(Folder("boards.csv")).find(",\"GK104 [GeForce \"\"GTX\"\" 680, rev. 2]\","), std::string::npos)
        << ReadAll(Folder("boards.csv"));
}

// Each route of the table is taken by a PC of these tests but one: a board no scorer knows
// scores 0 in DX9C, so that its PC never reaches DX11. The commentary of each PC shows the
// line the reports give for its route.
TEST_F(FleetBoards, EveryRouteIsTakenAndShownByItsLineOfTheCommentary) {
    std::map<std::string, std::set<std::string>> taken;
    for (const char* set : {"none", "after"}) {
        rapidjson::Document report = ParseJson(Boards(set, "--json " + Inputs()).Out);
        for (const char* tier : {"dx9", "dx11"})
            for (const auto& route : report["routes"][tier].GetObject())
                if (route.value.GetUint64() > 0) taken[tier].insert(route.name.GetString());

        Outcome graded = Fleet("grade --commentary --dir " + Quoted(Folder(set)) + " " + Inputs());
        ASSERT_EQ(graded.ExitCode, 0) << graded.Err;
        for (const std::string& text : Lines(graded.Out)) {
            rapidjson::Document line = ParseJson(text);
            std::string commentary = line["commentary"].GetString();
            for (auto tier : {std::make_pair("dx9", TierDx9), std::make_pair("dx11", TierDx11)}) {
                if (!line["routes"].HasMember(tier.first)) continue;
                std::string route = line["routes"][tier.first]["route"].GetString();
                for (GraphicsRouteName name : RoutesOf(tier.second)) {
                    if (RouteLabel(name) != route) continue;
                    std::string shown = GbkToUtf8(RouteCommentary(tier.second, name));
                    EXPECT_NE(commentary.find(shown), std::string::npos)
                        << line["id"].GetString() << " " << tier.first << " " << route;
                }
            }
        }
    }
    for (auto tier : {std::make_pair("dx9", TierDx9), std::make_pair("dx11", TierDx11)})
        for (GraphicsRouteName name : RoutesOf(tier.second)) {
            if (tier.second == TierDx11 && name == RouteUnknownVendor) continue;
            EXPECT_TRUE(taken[tier.first].count(RouteLabel(name))) << tier.first << " " << RouteLabel(name);
        }
}

TEST_F(FleetBoards, RefusedLinesAreReportedAsGradeReportsThem) {
    WriteAll(Folder("some.jsonl"), "{\"id\":\"intel\",\"Direct3D9\":{\"VendorId\":\"0x8086\",\"DeviceId\":1042}}\n"
                                   "{\"id\":\"broken\",\"Direct3D9\":{\"VendorId\": }\n");
    std::string inputs = Quoted(Folder("some.jsonl")) + " - " + Quoted(Folder("missing.ini"));
    const std::string stdinText = "[1, 2]\n";
    Outcome grade = Fleet("grade --dir " + Quoted(Folder("none")) + " " + inputs, stdinText);
    Outcome boards = Boards("none", "--json " + inputs, stdinText);
    EXPECT_EQ(boards.ExitCode, 1);
    EXPECT_EQ(grade.ExitCode, 1);
    // The same messages, one a refused PC, then the count.
    EXPECT_EQ(boards.Err, grade.Err);
    std::vector<std::string> errors = Lines(boards.Err);
    ASSERT_EQ(errors.size(), 4u) << boards.Err;
    EXPECT_EQ(errors[0].rfind(Folder("some.jsonl").string() + ":2: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("-:1: ", 0), 0u) << errors[1];
    EXPECT_NE(errors[2].find("missing.ini"), std::string::npos) << errors[2];
    EXPECT_EQ(errors[3], "vorn-fleet: 3 PCs refused");
    rapidjson::Document report = ParseJson(boards.Out);
    EXPECT_EQ(report["pcs"].GetUint(), 1u);
    EXPECT_EQ(report["refused"].GetUint(), 3u);
}

// The table shows the first --top boards (10); the JSON lists every board, unless --top is
// given.
// Every line of a text fits a terminal of 80 columns but the legend's lines, which quote the
// library's commentary.
void ExpectWithin80Columns(const std::string& text) {
    for (const std::string& line : Lines(text)) {
        if (line.find("commentary shows") == std::string::npos && line.rfind("  DX", 0) != 0) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

TEST_F(FleetBoards, TopChoosesTheBoardsShown) {
    const struct {
        const char* Top;
        size_t Listed;  // in the JSON, which --top leaves whole
        const char* Shown;
    } cases[] = {
        {"", 13, "Boards by PCs (the first 10 of 13):"},
        {"--top 2 ", 13, "Boards by PCs (the first 2 of 13):"},
        {"--top 20000 ", 13, "Boards by PCs (the first 13 of 13):"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Top);
        rapidjson::Document report = ParseJson(Boards("none", std::string("--json ") + c.Top + Inputs()).Out);
        EXPECT_EQ(report["boards"].Size(), c.Listed);
        EXPECT_EQ(report["boardCount"].GetUint(), 13u);
        Outcome text = Boards("none", c.Top + Inputs());
        EXPECT_NE(text.Out.find(c.Shown), std::string::npos) << text.Out;
        ExpectWithin80Columns(text.Out);
    }
    Outcome two = Boards("none", "--top 2 " + Inputs());
    EXPECT_NE(two.Out.find("\n  10de:1180          3   20.0%  GeForce GTX 680\n"
                           "    DX9C  10:3 (100%)                   nvidia-kepler:3 (100%)  limited:0/0/3\n"
                           "    DX11  7:3 (100%)                    nvidia-kepler:3 (100%)  limited:0/0/3\n"
                           "  1002:6738          1    6.7%  Barts XT [Radeon HD 6870]\n"),
              std::string::npos)
        << two.Out;
    EXPECT_NE(two.Out.find("Boards without an entry, by the PCs graded by the default (the first 2 of 3):\n"
                           "  1002:68b8          1    6.7%\n"
                           "  10de:1380          1    6.7%  GM107 [GeForce GTX 750 Ti]\n"),
              std::string::npos)
        << two.Out;
    // The lines that show a route, in the library's Chinese, or in English.
    EXPECT_NE(two.Out.find(u8"  DX11 nvidia-kepler: Kepler架构显卡\n"), std::string::npos) << two.Out;
    Outcome english = Boards("none", "--english --top 2 " + Inputs());
    EXPECT_NE(english.Out.find("  DX11 nvidia-kepler: Kepler-architecture card\n"), std::string::npos) << english.Out;
}

// A missing database names nothing; one given that cannot be opened makes no run; lines of it
// that cannot be read are named, and the rest still names boards.
TEST_F(FleetBoards, TheDatabaseNamesWhatItCan) {
    fs::create_directory(Folder("ids-folder"));
    WriteAll(Folder("bad.ids"), "10de  NVIDIA Corporation\n\t05e3\n\t05e3  GT200b [GeForce GTX 285]\n");
    const struct {
        std::string Database;
        int ExitCode;
        std::string Err;
        std::string Gtx285;  // its name
    } cases[] = {
        {Folder("missing.ids").string(), 2, "vorn-fleet: " + Folder("missing.ids").string() + ": No such file or directory\n",
         ""},
        {Folder("ids-folder").string(), 2, "vorn-fleet: " + Folder("ids-folder").string() + ": a folder, not a file\n", ""},
        {Folder("bad.ids").string(), 0,
         Folder("bad.ids").string() + ":2: expected a device: a tab, four hexadecimal digits, two spaces and a name\n",
         "GT200b [GeForce GTX 285]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Database);
        Outcome run = Fleet("boards --json --dir " + Quoted(Folder("none")) + " --pci-ids " + Quoted(c.Database) + " " +
                            Quoted(std::string(VORN_SOURCE_DIR) + "/examples/pcs/gtx285-core2-q9550-win7-64.ini"));
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        EXPECT_EQ(run.Err, c.Err);
        if (c.ExitCode != 0) continue;
        EXPECT_EQ(std::string(ParseJson(run.Out)["boards"][0]["name"].GetString()), c.Gtx285);
    }
}

// A run that would keep more boards than a report does fails, never drops one; the boards it
// has go on counting.
// Two million PCs on boards that take every level and route, split between the limits and
// between values of their entry: the widest counts a table meets, and still 80 columns.
TEST(BoardsText, FitsATerminalAtMillionsOfPcs) {
    BoardsTally tally;
    tally.Folder = "overrides";
    for (uint32_t device = 1; device <= 3; ++device) {
        BoardTally& board = tally.Boards[BoardKey{0x10DE, device}];
        board.Name = "GK104GLM [Quadro K5100M] " + std::string(60, 'x');
        board.Pcs = 1999997 / device;
        for (TierTally* tier : {&board.Dx9, &board.Dx11}) {
            for (auto& level : tier->Levels) level = board.Pcs / kDx9Levels;
            for (auto& route : tier->Routes) route = board.Pcs / kRouteNames;
            tier->Limited = {board.Pcs / 2 + 1, board.Pcs / 2 - 2, 1};
            tier->GateFailed = board.Pcs - 3;
        }
        board.Overrides = {{123456789, board.Pcs / 3}, {987654321, board.Pcs / 3}, {7, board.Pcs / 3}};
        board.Defaults = board.Pcs - 3 * (board.Pcs / 3);
        tally.Pcs += board.Pcs;
        tally.Defaults += board.Defaults;
    }
    BoardsView view;
    std::string text = BoardsText(tally, view);
    ExpectWithin80Columns(text);
    EXPECT_NE(text.find("  10de:0001    1999997  "), std::string::npos) << text;
    EXPECT_NE(text.find("123456789: 666665 PCs (33%)"), std::string::npos) << text;
}

TEST(BoardsText, OnePcIsOnePc) {
    BoardsTally tally;
    tally.Folder = "overrides";
    BoardTally& board = tally.Boards[BoardKey{0x10DE, 0x13C2}];
    board.Pcs = 1;
    board.Defaults = 1;
    board.Dx9.Levels[10] = 1;
    board.Dx11.Levels[4] = 1;
    board.Dx11.GateFailed = 1;
    tally.Pcs = tally.Defaults = 1;
    tally.Dx11.GateFailed = 1;
    BoardsView view;
    for (const std::string& page : {BoardsText(tally, view), BoardsHtml(tally, view)}) {
        EXPECT_EQ(page.find("1 PCs"), std::string::npos) << page;
        EXPECT_NE(page.find("1 PC graded on 1 boards"), std::string::npos) << page;
        EXPECT_NE(page.find("boards of 1 PC"), std::string::npos) << page;
    }
}

TEST(BoardsTally, KeepsApartAtMostTheBoardsAReportHolds) {
    BoardsTally tally;
    Comparison comparison;
    GradingResult result = {};
    result.Return = 3;
    Levels before, after;
    after.Dx9 = 1;
    for (uint32_t device = 0; device < kMaxBoards; ++device) {
        result.Dx9Route.Board.DeviceId = device;
        ASSERT_TRUE(CountBoardPc(tally, result, ""));
        ASSERT_TRUE(CountPc(comparison, before, after, BoardOf(result)));
    }
    result.Dx9Route.Board.DeviceId = (uint32_t)kMaxBoards;
    EXPECT_FALSE(CountBoardPc(tally, result, ""));
    EXPECT_FALSE(CountPc(comparison, before, after, BoardOf(result)));
    EXPECT_FALSE(CountPc(comparison, before, before, BoardOf(result))) << "a PC that did not move has its board kept too";
    result.Dx9Route.Board.DeviceId = 7;
    EXPECT_TRUE(CountBoardPc(tally, result, ""));
    EXPECT_TRUE(CountPc(comparison, before, after, BoardOf(result)));
    EXPECT_EQ(tally.Pcs, kMaxBoards + 1);
    EXPECT_EQ(tally.Boards.size(), kMaxBoards);
    EXPECT_EQ(tally.Boards.at(BoardOf(result)).Pcs, 2u);
    EXPECT_EQ(comparison.Pcs, kMaxBoards + 1);
    EXPECT_EQ(comparison.BoardPcs.size(), kMaxBoards);
    EXPECT_EQ(comparison.MovedBoards.at(BoardOf(result)).Pcs, 2u);

    // Shards add up to no more boards than one report holds.
    Comparison whole = comparison, part;
    result.Dx9Route.Board.DeviceId = (uint32_t)kMaxBoards;
    ASSERT_TRUE(CountPc(part, before, after, BoardOf(result)));
    std::string why;
    EXPECT_FALSE(AddComparison(whole, part, &why));
    EXPECT_EQ(why, "more boards in all than a report holds (20000)");
}

// The NVIDIA name of a board is the one most of its PCs give, the first met of those tied, of
// the first few names it met.
TEST(BoardsTally, NamesABoardByTheNvidiaNameMostOfItsPcsGive) {
    const struct {
        std::vector<std::string> Names;
        std::string Named;
    } cases[] = {
        {{}, ""},
        {{"", "", "GTX 680"}, "GTX 680"},
        {{"b", "a", "a", "b"}, "b"},
        {{"a", "b", "c", "d", "e", "e", "e"}, "a"},
    };
    for (const auto& c : cases) {
        BoardsTally tally;
        GradingResult result = {};
        result.Dx9Route.Board.VendorId = VendorNvidia;
        for (const std::string& name : c.Names) CountBoardPc(tally, result, name);
        EXPECT_EQ(c.Names.empty() ? "" : MostSeenName(tally.Boards.begin()->second), c.Named);
    }
}

}  // namespace
