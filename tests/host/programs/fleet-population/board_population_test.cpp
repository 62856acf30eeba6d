// fleet-population's boards: which devices of the database are boards and of what generation,
// their shares, what the PCs on them answer, and a population made on them as a program: the
// same seed the same bytes, and the whole of it graded by vorn-fleet without a refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board_population.h"
#include "field_table.h"
#include "program_run.h"

namespace {

// Boards are followed from database text to graded PCs, first by direct calls and then through the
// built programs. CatalogBoards reads the database, RankBoards gives its boards their shares, and
// DrawBoardPc draws PCs from them; the program tests check the JSON lines that result and feed
// them to vorn-fleet. One random generator is handed from RankBoards to DrawBoardPc, so the draws
// depend on the seed and on the order of the calls. The small fixture allows exact expectations,
// while the installed database is used for scale.
const std::string kFixture = std::string(VORN_SOURCE_DIR) + "/tests/data/pci_ids_boards.txt";
// A host may lack this file, so the tests that read it probe for it first and are skipped without
// it.
const char kRealDatabase[] = "/usr/share/misc/pci.ids";

// The path goes in beside the stream because a reported problem begins with it, followed by the
// line number.
std::vector<Board> Catalog(const std::string& path, std::vector<std::string>* problems) {
    std::ifstream in(path, std::ios::binary);
    return CatalogBoards(in, path, problems);
}

// The result indexes Fields and FieldGiven of a ProfileValues. Section and key must both exist in
// the field table, as neither lookup is checked here.
size_t FieldIndex(const char* section, const char* key) {
    int s = FindProfileSection(section, std::strlen(section));
    return (size_t)FindProfileField((size_t)s, key, std::strlen(key));
}

// In these rows the tier agrees with the last digit other than zero in the first model number:
// 1060 gives 6, 4870 gives 7, 9800 gives 8. Where no model number is taken from the name, as for
// the Tesla P4, 5 is expected.
TEST(BoardCatalog, NamesAndIdsPlaceEachBoardInItsGeneration) {
    const struct {
        uint16_t Vendor, Device;
        const char* Name;
        const char* Generation;
        unsigned Tier;
    } cases[] = {
        {0x10de, 0x1c03, "GP106 [GeForce GTX 1060 6GB]", "NVIDIA Pascal", 6},
        {0x10de, 0x13c2, "GM204 [GeForce GTX 970]", "NVIDIA Maxwell", 7},
        {0x10de, 0x1380, "GM107 [GeForce GTX 750 Ti]", "NVIDIA Maxwell", 5},
        {0x10de, 0x1187, "GK104 [GeForce GTX 760]", "NVIDIA Kepler", 6},
        {0x10de, 0x0dc4, "GF106 [GeForce GTS 450]", "NVIDIA Fermi", 5},
        {0x10de, 0x0605, "G92 [GeForce 9800 GT]", "NVIDIA Tesla", 8},
        {0x10de, 0x2684, "AD102 [GeForce RTX 4090]", "NVIDIA Ada", 9},
        {0x10de, 0x1f08, "TU106 [GeForce RTX 2060 Rev. A]", "NVIDIA Turing", 6},
        {0x10de, 0x0391, "G71 [GeForce 7600 GT]", "NVIDIA before DX10", 6},
        // No model number: the device ID places it.
        {0x10de, 0x1bb3, "GP104GL [Tesla P4]", "NVIDIA Pascal", 5},
        {0x1002, 0x67df, "Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]", "AMD Polaris", 7},
        {0x1002, 0x731f, "Navi 10 [Radeon RX 5600 OEM/5600 XT / 5700/5700 XT]", "AMD RDNA", 6},
        {0x1002, 0x6738, "Barts XT [Radeon HD 6870]", "AMD TeraScale 2", 7},
        {0x1002, 0x6798, "Tahiti XT [Radeon HD 7970/8970 OEM / R9 280X]", "AMD GCN", 7},
        {0x1002, 0x67b1, "Hawaii PRO [Radeon R9 290/390]", "AMD GCN 2", 9},
        {0x1002, 0x9440, "RV770 [Radeon HD 4870]", "AMD TeraScale", 7},
        {0x1002, 0x4e48, "R350 [Radeon 9800 Pro]", "AMD before DX10", 8},
        {0x8086, 0x0416, "4th Gen Core Processor Integrated Graphics Controller", "Intel", 5},
        {0x102b, 0x0522, "MGA G200e [Pilot] ServerEngines (SEP1)", "another vendor", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        unsigned tier = 0;
        const Generation* gen = InferGeneration(c.Vendor, c.Device, c.Name, &tier);
        // The next line reads through gen, so a null must end the test here.
        ASSERT_NE(gen, nullptr);
        EXPECT_STREQ(gen->Name, c.Generation);
        EXPECT_EQ(tier, c.Tier);
    }
}

TEST(BoardCatalog, KeepsDisplayBoardsOfTheVendorsAndReportsBadLines) {
    std::vector<std::string> problems;
    std::vector<Board> boards = Catalog(kFixture, &problems);
    // The ids are compared as text, which makes a failure readable; the order of the boards counts
    // as well as their presence.
    std::vector<std::string> kept;
    for (const Board& board : boards) {
        char ids[16];
        std::snprintf(ids, sizeof ids, "%04x:%04x", board.Vendor, board.Device);
        kept.push_back(ids);
    }
    // Audio, chipset and USB functions and a vendor that makes no boards are left out.
    EXPECT_EQ(kept, (std::vector<std::string>{"10de:0605", "10de:13c2", "10de:1c03", "10de:1bb3", "1002:6738",
                                              "1002:67df", "1002:731f", "8086:0416", "102b:0522"}));
    // The ASSERT keeps problems[0] from being read in an empty list. The check after it pins the
    // path and line number of the fault, not its wording.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(kFixture + ":18: ", 0), 0u) << problems[0];
    // A data centre's board and a server's few players have.
    for (const Board& board : boards)
        EXPECT_EQ(board.Workstation, board.Device == 0x1bb3 || board.Device == 0x0522) << board.Name;
}

TEST(BoardPopulation, SharesFallAsAPowerLawOverTheRealDatabase) {
    std::ifstream probe(kRealDatabase);
    if (!probe) GTEST_SKIP() << kRealDatabase << " is not installed";
    std::vector<std::string> problems;
    std::mt19937 random(1);
    RankedBoards ranked = RankBoards(Catalog(kRealDatabase, &problems), random);
    // problems[0] is evaluated only when the expectation fails, that is, when there is a problem
    // to show.
    EXPECT_TRUE(problems.empty()) << problems[0];
    EXPECT_GE(ranked.Boards.size(), 2000u);
    // The last running total must come to 1, or a draw between 0 and 1 could fall past the last
    // board.
    EXPECT_NEAR(ranked.Cumulative.back(), 1.0, 1e-9);
    std::map<uint16_t, double> vendors;
    // Shares lie between 0 and 1, so these starting values give way to the first share compared.
    double top = 0, least = 1;
    for (size_t b = 0; b < ranked.Boards.size(); ++b) {
        vendors[ranked.Boards[b].Vendor] += ranked.Shares[b];
        top = std::max(top, ranked.Shares[b]);
        least = std::min(least, ranked.Shares[b]);
    }
    // A few percent for the first board, as on surveys; some PCs in a million for the last.
    EXPECT_GT(top, 0.02);
    EXPECT_LT(top, 0.08);
    EXPECT_GT(least * 1e6, 1.0);
    // The vendor totals are fixed and do not hang on the seed, hence the tight tolerance. These
    // three make 0.99, which leaves 0.01 for the other vendors.
    EXPECT_NEAR(vendors[0x10de], 0.70, 1e-9);
    EXPECT_NEAR(vendors[0x1002], 0.17, 1e-9);
    EXPECT_NEAR(vendors[0x8086], 0.12, 1e-9);
    // The first NVIDIA board is a consumer's.
    EXPECT_FALSE(ranked.Boards[0].Workstation) << ranked.Boards[0].Name;
}

// PCs are counted in nested groups: those of a vendor, those of them with the driver's section,
// and those of them with core counts. The rates at the end are therefore taken from the group one
// level up, as drawn, and not from the number of PCs.
TEST(BoardPopulation, EachVendorsPcsAnswerAsItsDriversDo) {
    std::vector<std::string> problems;
    std::mt19937 random(7);
    RankedBoards ranked = RankBoards(Catalog(kFixture, &problems), random);
    const size_t vendor = FieldIndex("Direct3D9", "VendorId"), device = FieldIndex("Direct3D9", "DeviceId");
    const size_t cores = FieldIndex("NVAPI", "GpuCoreCount"), units = FieldIndex("GINF", "ComputeUnits");
    const size_t simd = FieldIndex("GINF", "SimdGroups"), frame = FieldIndex("NVAPI", "PhysicalFrameBufferKB");
    const size_t nvapi = (size_t)FindProfileSection("NVAPI", 5), ginf = (size_t)FindProfileSection("GINF", 4);
    std::map<std::string, unsigned> count;
    const unsigned pcs = 20000;
    for (unsigned n = 0; n < pcs; ++n) {
        ProfileValues pc = DrawBoardPc(ranked, random);
        uint64_t v = pc.Fields[vendor].Number, d = pc.Fields[device].Number;
        if (v == 0x10de) {
            ++count["nvidia"];
            // Without the section there are no NVAPI fields to check; the PC counts as NVIDIA's
            // and not as one with NVAPI.
            if (!pc.SectionGiven[nvapi]) continue;
            ++count["nvapi"];
            EXPECT_TRUE(pc.FieldGiven[frame]);
            // The 9800 GT's 112 cores are of the range of its generation.
            if (pc.FieldGiven[cores]) ++count["cores"];
            if (d == 0x0605 && pc.FieldGiven[cores]) {
                EXPECT_LE(pc.Fields[cores].Number, 240u);
            }
        } else if (v == 0x1002) {
            ++count["amd"];
            if (!pc.SectionGiven[ginf]) continue;
            ++count["ginf"];
            // TeraScale 2 reports SIMD groups, the later ones compute units: never both.
            EXPECT_NE(pc.FieldGiven[simd], pc.FieldGiven[units]) << d;
            // Of the fixture's three AMD boards, 0x6738 is the one of TeraScale 2.
            EXPECT_EQ(pc.FieldGiven[simd], d == 0x6738) << d;
        } else {
            ++count["other"];
            EXPECT_FALSE(pc.SectionGiven[nvapi] || pc.SectionGiven[ginf]) << v;
        }
    }
    // Shares: 70%, 17%, 13% of 20,000 PCs, within a few standard deviations.
    EXPECT_NEAR(count["nvidia"], 0.70 * pcs, 300);
    // The standard deviation of such a count is the root of n p (1 - p): for 20,000 PCs at 0.17
    // that is about 53, so 250 is a little under five of them.
    EXPECT_NEAR(count["amd"], 0.17 * pcs, 250);
    // Drivers fail now and then: about 3% without NVAPI, 1% without cores, 5% without GINF.
    EXPECT_NEAR(count["nvapi"], 0.97 * count["nvidia"], 150);
    // The tolerance is small enough to notice drivers that do not fail: of about 13,580 PCs with
    // NVAPI, 1% is about 136, more than the 100 allowed.
    EXPECT_NEAR(count["cores"], 0.99 * count["nvapi"], 100);
    EXPECT_NEAR(count["ginf"], 0.95 * count["amd"], 100);
}

// Single quotes pass blanks and other special characters through the shell as they are; the text
// must not hold a single quote itself.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

TEST(BoardPopulation, TheSameSeedGivesTheSameBytesAndPrefixesKeepIdsApart) {
    test_support::ScratchFolder scratch("fleet-population-boards");
    ASSERT_FALSE(scratch.Empty());
    const std::string program = Quoted(FLEET_POPULATION_PROGRAM) + " ";
    auto Run = [&](const std::string& arguments) { return scratch.Shell(program + arguments); };
    const std::string boards = "--boards " + Quoted(kFixture) + " ";
    test_support::ProgramOutcome first = Run(boards + "500 7"), again = Run(boards + "500 7");
    // Both runs use seed 8, so the prefix is the one difference between them.
    test_support::ProgramOutcome other = Run(boards + "500 8"), prefixed = Run("--id-prefix s8- " + boards + "500 8");
    EXPECT_EQ(first.ExitCode, 0) << first.Err;
    // The bad line of the fixture is reported and costs its device only.
    EXPECT_EQ(first.Err, kFixture + ":18: expected a device: a tab, four hexadecimal digits, two spaces and a name\n");
    EXPECT_EQ(first.Out, again.Out);
    EXPECT_NE(first.Out, other.Out);
    EXPECT_EQ(first.Out.rfind("{\"id\":\"gen-0000001\",", 0), 0u);
    EXPECT_EQ(prefixed.Out.rfind("{\"id\":\"s8-0000001\",", 0), 0u);
    std::string unprefixed = prefixed.Out;
    // The opening quote is part of the search, so the prefix is replaced just where a text starts
    // with it. The replacement does not contain what is searched for, so the loop ends. The
    // outputs must then be equal, which shows that the prefix changes the ids and nothing else.
    for (size_t at; (at = unprefixed.find("\"s8-")) != std::string::npos;) unprefixed.replace(at, 4, "\"gen-");
    EXPECT_EQ(unprefixed, other.Out);
    // The profiles' mix takes the prefix too.
    const std::string example = std::string(VORN_SOURCE_DIR) + "/examples/pcs/gtx970-i7-4790k-win10-64.ini";
    // The number follows the prefix directly, with no dash added.
    EXPECT_EQ(Run("--id-prefix a.b_c 1 1 " + Quoted(example)).Out.rfind("{\"id\":\"a.b_c0000001\",", 0), 0u);

    const std::string usage = "usage: fleet-population";
    // Err is looked for anywhere in the output, because a usage text may follow it and some rows
    // give a part of the message: the folder passed as a database is held to its path alone. The
    // 33 letters are one more than a prefix may have.
    const struct {
        std::string Arguments, Err;
    } refused[] = {
        {"--id-prefix 'a b' 1 1 x.ini", "fleet-population: --id-prefix a b is not 1 to 32 letters, digits, '-', '_' or '.'\n"},
        {"--id-prefix '' 1 1 x.ini", "fleet-population: --id-prefix  is not 1 to 32 letters, digits, '-', '_' or '.'\n"},
        {"--id-prefix " + std::string(33, 'p') + " 1 1 x.ini", "is not 1 to 32"},
        {"--id-prefix", "fleet-population: --id-prefix needs a value\n"},
        {"--seed 1 1 1 x.ini", "fleet-population: unknown option --seed\n"},
        {boards + "1", "fleet-population: --boards takes COUNT and SEED, and no PROFILE\n"},
        {boards + "1 1 x.ini", "fleet-population: --boards takes COUNT and SEED, and no PROFILE\n"},
        {boards + "x 1", "fleet-population: COUNT x is not a whole number from 0 to 10000000\n"},
        {"--boards " + Quoted(scratch.Path().string()) + " 1 1", scratch.Path().string() + ": "},
        {"--boards " + Quoted(example) + " 1 1", example + ": no display board of the vendors a population is made of\n"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.Arguments);
        test_support::ProgramOutcome run = Run(r.Arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(r.Err), std::string::npos) << run.Err;
    }
}

TEST(BoardPopulation, APopulationOnTheRealDatabaseGradesWithoutARefusal) {
    std::ifstream probe(kRealDatabase);
    if (!probe) GTEST_SKIP() << kRealDatabase << " is not installed";
    test_support::ScratchFolder scratch("fleet-population-graded");
    ASSERT_FALSE(scratch.Empty());
    const std::string pcs = (scratch.Path() / "pcs.jsonl").string();
    // The inner redirection wins over the one Shell adds.
    test_support::ProgramOutcome made = scratch.Shell("{ " + Quoted(FLEET_POPULATION_PROGRAM) + " --boards " +
                                                      kRealDatabase + " 20000 3 > " + Quoted(pcs) + "; }");
    // Without a complete population the grading below would mean nothing, so a failure stops the
    // test here.
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    test_support::ProgramOutcome graded = scratch.Shell(Quoted(VORN_FLEET_PROGRAM) + " grade --jobs 4 --dir " +
                                                        Quoted(scratch.Path().string()) + " " + Quoted(pcs));
    ASSERT_EQ(graded.ExitCode, 0) << graded.Err;
    std::istringstream lines(graded.Out);
    std::set<std::string> boards;
    std::map<std::string, unsigned> routes;
    unsigned count = 0;
    // The count goes up in the loop's step, once for each line that passes the ASSERTs, so it ends
    // as the number of graded PCs.
    for (std::string line; std::getline(lines, line); ++count) {
        ASSERT_EQ(line.find("\"error\""), std::string::npos) << line;
        size_t at = line.find("\"board\":\"");
        ASSERT_NE(at, std::string::npos) << line;
        // The text searched for is 9 characters long, and so is a board's id, as in 10de:13c2. The
        // set keeps an id once however many PCs have it.
        boards.insert(line.substr(at + 9, 9));
        size_t route = line.find("\"route\":\"");
        // The route's length is not fixed, so it runs from the 9 characters of its label to the
        // next quote. A line without a route is passed over.
        if (route != std::string::npos) ++routes[line.substr(route + 9, line.find('"', route + 9) - route - 9)];
    }
    EXPECT_EQ(count, 20000u);
    // Far more boards than the examples' 11, and every DX9C route of the three vendors taken.
    EXPECT_GT(boards.size(), 1000u);
    // A route no PC took is created by the lookup with a count of 0 and fails the comparison.
    for (const char* route : {"nvidia-kepler", "nvidia-memory-only", "amd-ginf", "amd-memory-only", "intel-override",
                              "unknown-vendor"})
        EXPECT_GT(routes[route], 0u) << route;
}

}  // namespace
