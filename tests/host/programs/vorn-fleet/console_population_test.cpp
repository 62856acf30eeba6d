// The console's held population: after each edit its reports are byte for byte what compare
// and boards write over files that hold the edit, and only the PCs that asked for a changed
// entry were graded again.
#include <memory>
#include <set>

#include "console/population.h"
#include "fleet_runner.h"

namespace {

using namespace fleet_test;
using console::EntryName;

const char kEval[] = "evalPerformance.ini";
const char kTolk[] = "Tolkgameset.ini";

// Who an edit's grading again must reach: the PCs whose routes read the board's entry (the
// changed entry's section and key, as boards counts them), none, or some the test does not count.
enum Reached { BoardReaders, Nobody, Some };

struct Edit {
    const char* What;
    const char* Eval;  // the edited folder's files; nullptr: no such file
    const char* Tolk;
    std::vector<EntryName> Changed;
    Reached Expected;
};

const char kBaseEval[] = "[8086]\n0416=5\n";

const std::vector<Edit> kEdits = {
    {"a board entry set", "[8086]\n0416=5\n[10de]\n1380=6\n", nullptr, {{kEval, "10de", "1380"}}, BoardReaders},
    {"a board entry changed", "[8086]\n0416=9\n[10de]\n1380=6\n", nullptr, {{kEval, "8086", "0416"}}, BoardReaders},
    {"a board entry removed", "[10de]\n1380=6\n", nullptr, {{kEval, "8086", "0416"}}, BoardReaders},
    {"[BV] 8gmax set", "[10de]\n1380=6\n", "[BV]\n8gmax=3\n", {{kTolk, "BV", "8gmax"}}, Some},
    {"[BV] 8gmax changed", "[10de]\n1380=6\n", "[BV]\n8gmax=5\n", {{kTolk, "BV", "8gmax"}}, Some},
    {"an entry no PC asks for", "[10de]\n1380=6\nffff=4\n", "[BV]\n8gmax=5\n", {{kEval, "10de", "ffff"}}, Nobody},
    {"names in another case", "[10DE]\n1380=2\nffff=4\n", "[BV]\n8gmax=5\n", {{"EVALPERFORMANCE.INI", "10DE", "1380"}},
     BoardReaders},
    {"a legacy flag", "[10DE]\n1380=2\nffff=4\n[legacyNV]\n05e3=1\n", "[bv]\n8GMAX=5\n", {{kEval, "legacyNV", "05e3"}}, Some},
    {"every edit undone",
     kBaseEval,
     nullptr,
     {{kEval, "10de", "1380"}, {kEval, "8086", "0416"}, {kTolk, "BV", "8gmax"}, {kEval, "10de", "ffff"},
      {kEval, "legacyNV", "05e3"}},
     Some},
};

void WriteSet(const fs::path& folder, const char* eval, const char* tolk) {
    fs::create_directory(folder);
    if (eval != nullptr) WriteAll(folder / kEval, eval);
    if (tolk != nullptr) WriteAll(folder / kTolk, tolk);
}

// The PCs of the board named by the entry's section and key whose routes read that entry, as
// a boards report counts them.
unsigned long ReadersOf(const std::string& boardsJson, const EntryName& entry) {
    rapidjson::Document report = ParseJson(boardsJson);
    std::string vendor = "0x" + entry.Section, device = "0x" + entry.Key;
    for (char& c : vendor) c = (char)tolower(c);
    for (char& c : device) c = (char)tolower(c);
    unsigned long readers = 0;
    for (const rapidjson::Value& board : report["boards"].GetArray()) {
        if (vendor != board["vendor"].GetString() || device != board["device"].GetString()) continue;
        readers += board["defaults"].GetUint64();
        for (auto value = board["overrides"].MemberBegin(); value != board["overrides"].MemberEnd(); ++value)
            readers += value->value.GetUint64();
    }
    return readers;
}

struct Closer {
    void operator()(console::Population* population) const { console::ClosePopulation(population); }
};
using HeldPopulation = std::unique_ptr<console::Population, Closer>;

class ConsolePopulation : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        // A description that cannot be read is refused and listed, as compare lists it.
        WriteAll(Folder("pcs.jsonl"), Population(400) + "{\"not\": a PC}\n");
        WriteSet(Folder("base"), kBaseEval, nullptr);
        std::string error;
        ASSERT_TRUE(LoadOverrideSet(Folder("base").string(), &baseline_, &error)) << error;
        options_.Inputs = {Folder("pcs.jsonl").string()};
        options_.Jobs = 2;
        options_.Progress = FleetOptions::Hidden;
        console::Population* loaded = nullptr;
        ASSERT_TRUE(console::LoadPopulation(options_, baseline_, &loaded, &error)) << error;
        population_.reset(loaded);
    }

    std::string Input() const { return Quoted(Folder("pcs.jsonl")); }

    FleetOptions options_;
    OverrideSet baseline_;
    HeldPopulation population_;
};

TEST_F(ConsolePopulation, EachEditReportsAsTheCommandsOverTheEditedFiles) {
    std::string base = Folder("base").string();
    std::string previousBoards = Fleet("boards --json --dir " + Quoted(base) + " " + Input()).Out;
    for (size_t step = 0; step < kEdits.size(); ++step) {
        const Edit& edit = kEdits[step];
        SCOPED_TRACE(edit.What);
        std::string folder = Folder("edit" + std::to_string(step)).string();
        WriteSet(folder, edit.Eval, edit.Tolk);
        OverrideSet edited;
        std::string error;
        ASSERT_TRUE(LoadOverrideSet(folder, &edited, &error)) << error;
        ASSERT_TRUE(console::UseEditedSet(*population_, edited, edit.Changed, &error)) << error;

        Outcome compare = Fleet("compare --json --list 5 --before " + Quoted(base) + " --after " + Quoted(folder) + " " +
                                Input());
        Outcome boards = Fleet("boards --json --dir " + Quoted(folder) + " " + Input());
        ASSERT_EQ(compare.ExitCode, 1) << compare.Err;  // the refused line
        EXPECT_EQ(console::CompareJson(*population_, base, folder, 5), compare.Out);
        EXPECT_EQ(console::BoardsJson(*population_, folder), boards.Out);

        unsigned long again = console::GradedAgain(*population_);
        if (edit.Expected == BoardReaders) {
            EXPECT_EQ(again, ReadersOf(previousBoards, edit.Changed[0]));
            EXPECT_GT(again, 0u);
        }
        if (edit.Expected == Nobody) EXPECT_EQ(again, 0u);
        if (edit.Expected == Some) {
            EXPECT_GT(again, 0u);
            EXPECT_LT(again, 400u);
        }
        previousBoards = boards.Out;
    }
    EXPECT_EQ(ParseJson(console::CompareJson(*population_, base, base, 5))["moved"].GetUint(), 0u);
}

// A board with thousands of PCs in a worker keeps their machines from the load on, so that the
// first edit of its entry need not describe them again: edited over and over, and undone, it
// still reports as the commands do over the edited files.
TEST_F(FleetTest, APopularBoardsKeptMachinesGradeAsTheirDescriptions) {
    Outcome made = Shell(Quoted(VORN_POPULATION_PROGRAM) + " 4400 9 " +
                         Quoted(VORN_SOURCE_DIR "/examples/pcs/intel-hd4600-laptop-i7-4710hq-win81-64.ini"));
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    WriteAll(Folder("pcs.jsonl"), made.Out);
    WriteSet(Folder("base"), kBaseEval, nullptr);
    std::string base = Folder("base").string(), input = Quoted(Folder("pcs.jsonl"));
    OverrideSet baseline;
    std::string error;
    ASSERT_TRUE(LoadOverrideSet(base, &baseline, &error)) << error;
    FleetOptions options;
    options.Inputs = {Folder("pcs.jsonl").string()};
    options.Jobs = 2;  // 2,200 PCs of the board in each worker
    options.Progress = FleetOptions::Hidden;
    console::Population* loaded = nullptr;
    ASSERT_TRUE(console::LoadPopulation(options, baseline, &loaded, &error)) << error;
    HeldPopulation population(loaded);
    const char* values[] = {"[8086]\n0416=9\n", "[8086]\n0416=2\n", "[8086]\n0416=7\n", kBaseEval};
    for (size_t step = 0; step < 4; ++step) {
        SCOPED_TRACE(values[step]);
        std::string folder = Folder("edit" + std::to_string(step)).string();
        WriteSet(folder, values[step], nullptr);
        OverrideSet edited;
        ASSERT_TRUE(LoadOverrideSet(folder, &edited, &error)) << error;
        ASSERT_TRUE(console::UseEditedSet(*population, edited, {{kEval, "8086", "0416"}}, &error)) << error;
        EXPECT_EQ(console::GradedAgain(*population), 4400u);
        Outcome compare = Fleet("compare --json --list 5 --before " + Quoted(base) + " --after " + Quoted(folder) + " " +
                                input);
        ASSERT_EQ(compare.ExitCode, 0) << compare.Err;
        EXPECT_EQ(console::CompareJson(*population, base, folder, 5), compare.Out);
        EXPECT_EQ(console::BoardsJson(*population, folder), Fleet("boards --json --dir " + Quoted(folder) + " " + input).Out);
    }
}

TEST_F(ConsolePopulation, ABoardShowsItsTallyEntriesAndPcs) {
    std::string folder = Folder("edit").string();
    WriteSet(folder, "[8086]\n0416=9\n", nullptr);
    OverrideSet edited;
    std::string error;
    ASSERT_TRUE(LoadOverrideSet(folder, &edited, &error)) << error;
    ASSERT_TRUE(console::UseEditedSet(*population_, edited, {{kEval, "8086", "0416"}}, &error)) << error;

    rapidjson::Document board = ParseJson(console::BoardJson(*population_, {0x8086, 0x0416}, 3));
    rapidjson::Document boards = ParseJson(console::BoardsJson(*population_, folder));
    for (const rapidjson::Value& listed : boards["boards"].GetArray())
        if (std::string(listed["device"].GetString()) == "0x0416") EXPECT_TRUE(board["board"] == listed);
    bool sawEntry = false;
    for (const rapidjson::Value& entry : board["entries"].GetArray()) {
        // Named as the operator writes them, not in the folded case the platform compares.
        const std::set<std::string> asked = {"legacyNV", "10de", "1002", "8086", "BV"};
        EXPECT_EQ(asked.count(entry["section"].GetString()), 1u) << entry["section"].GetString();
        if (std::string(entry["section"].GetString()) != "8086") continue;
        sawEntry = true;
        EXPECT_STREQ(entry["file"].GetString(), kEval);
        EXPECT_EQ(entry["pcs"].GetUint(), board["board"]["pcs"].GetUint());
        EXPECT_EQ(entry["value"].GetUint(), 9u);
    }
    EXPECT_TRUE(sawEntry);
    ASSERT_EQ(board["examples"].Size(), 3u);
    for (const rapidjson::Value& pc : board["examples"].GetArray()) {
        EXPECT_NE(std::string(pc["commentary"].GetString()).find("0416"), std::string::npos);
        EXPECT_NE(std::string(pc["english"].GetString()).find("Device ID"), std::string::npos);
    }
    EXPECT_TRUE(ParseJson(console::BoardJson(*population_, {0x1234, 0x5678}, 3))["board"].IsNull());
}

// Each edit alone against the baseline, while other edits are in use: what compare says of
// the baseline before and the baseline with that one edit after, the edits in use untouched.
TEST_F(ConsolePopulation, AnEditAloneMovesThePlayersAsCompareOverTheBaselineWithItAlone) {
    struct Alone {
        const char* What;
        const char* Eval;
        const char* Tolk;
        std::vector<EntryName> Changed;
        bool Moves;
    };
    const std::vector<Alone> alone = {
        {"a board entry set", "[8086]\n0416=5\n[10de]\n1380=6\n", nullptr, {{kEval, "10de", "1380"}}, true},
        {"the entry the edits in use change too", "[8086]\n0416=9\n", nullptr, {{kEval, "8086", "0416"}}, true},
        {"a board entry removed", "[8086]\n", nullptr, {{kEval, "8086", "0416"}}, true},
        {"[BV] 8gmax set", kBaseEval, "[BV]\n8gmax=3\n", {{kTolk, "BV", "8gmax"}}, true},
        {"an entry no PC asks for", "[8086]\n0416=5\n[10de]\nffff=4\n", nullptr, {{kEval, "10de", "ffff"}}, false},
    };
    std::string base = Folder("base").string(), inUse = Folder("in-use").string();
    WriteSet(inUse, "[8086]\n0416=2\n[10de]\n1380=2\n[legacyNV]\n05e3=1\n", "[BV]\n8gmax=5\n");
    OverrideSet edited;
    std::string error;
    ASSERT_TRUE(LoadOverrideSet(inUse, &edited, &error)) << error;
    ASSERT_TRUE(console::UseEditedSet(*population_, edited,
                                      {{kEval, "8086", "0416"}, {kEval, "10de", "1380"}, {kEval, "legacyNV", "05e3"},
                                       {kTolk, "BV", "8gmax"}},
                                      &error))
        << error;
    std::string compareInUse = console::CompareJson(*population_, base, inUse, 5);
    std::string boardsInUse = console::BoardsJson(*population_, inUse);
    for (size_t i = 0; i < alone.size(); ++i) {
        SCOPED_TRACE(alone[i].What);
        std::string folder = Folder("alone" + std::to_string(i)).string();
        WriteSet(folder, alone[i].Eval, alone[i].Tolk);
        OverrideSet set;
        ASSERT_TRUE(LoadOverrideSet(folder, &set, &error)) << error;
        rapidjson::Document effect = ParseJson(console::EffectAloneJson(*population_, set, alone[i].Changed));
        rapidjson::Document compare =
            ParseJson(Fleet("compare --json --list 0 --before " + Quoted(base) + " --after " + Quoted(folder) + " " +
                            Input())
                          .Out);
        ASSERT_TRUE(effect.IsObject());
        EXPECT_EQ(effect.MemberCount(), 5u);
        EXPECT_EQ(effect["moved"].GetUint() > 0, alone[i].Moves);
        for (const char* member : {"moved", "up", "down", "transitions", "movedBoards"})
            EXPECT_TRUE(effect[member] == compare[member]) << member;
    }
    EXPECT_EQ(ParseJson(console::EffectAloneJson(*population_, baseline_, {}))["moved"].GetUint(), 0u);
    // An edit as the operator makes it, on the baseline's files: the first row's; and a removal of
    // an entry the baseline lacks, which only an earlier edit could have set, has no effect alone.
    OverrideSet first;
    ASSERT_TRUE(LoadOverrideSet(Folder("alone0").string(), &first, &error)) << error;
    EXPECT_EQ(console::EditEffectJson(*population_, baseline_, {{kEval, "10de", "1380"}, false, "6"}),
              console::EffectAloneJson(*population_, first, alone[0].Changed));
    EXPECT_EQ(console::EditEffectJson(*population_, baseline_, {{kEval, "10de", "1380"}, true, ""}), "null");
    EXPECT_EQ(console::CompareJson(*population_, base, inUse, 5), compareInUse);
    EXPECT_EQ(console::BoardsJson(*population_, inUse), boardsInUse);
    EXPECT_EQ(console::BaselineBoardsJson(*population_, base),
              Fleet("boards --json --dir " + Quoted(base) + " " + Input()).Out);
}

// A missing input is a refused PC, as the fixture's unreadable line is; a run compare would not
// make is refused.
TEST_F(FleetTest, APopulationCompareWouldNotReadIsRefused) {
    WriteAll(Folder("pcs.jsonl"), Population(4));
    FleetOptions options;
    options.Inputs = {Folder("pcs.jsonl").string()};
    options.PciIds = Folder("missing.ids").string();
    options.Progress = FleetOptions::Hidden;
    OverrideSet none;
    console::Population* population = nullptr;
    std::string error;
    EXPECT_FALSE(console::LoadPopulation(options, none, &population, &error));
    EXPECT_NE(error.find("missing.ids"), std::string::npos) << error;
    EXPECT_EQ(population, nullptr);
}

}  // namespace
