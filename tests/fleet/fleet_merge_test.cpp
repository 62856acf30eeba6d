// vorn-fleet merge: the reports of compare over the shards of a population add up to the
// report of compare over the whole, byte for byte; reports of other override files, of shorter
// lists, or that compare cannot have written are refused.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>

#include "fleet_runner.h"
#include "report_read.h"

namespace {

using namespace fleet_test;

// Writes compact JSON with the members in the document's order, then a newline. Tests compare the
// result byte for byte with what the program prints, so the form must match the program's own.
std::string Written(const rapidjson::Document& document) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString()) + "\n";
}

// A report without its list of refused PCs, which each shard names by its own file and line.
std::string WithoutRefusedList(const std::string& report) {
    rapidjson::Document document = ParseJson(report);
    document.RemoveMember("refusedPcs");
    return Written(document);
}

// Cuts the section's opening tag and contents but leaves its closing tag, which does no harm as
// both pages compared are cut alike. A page without the section comes back whole.
std::string PageWithoutRefusedList(const std::string& page) {
    size_t start = page.find("<section id=\"refused\">");
    if (start == std::string::npos) return page;
    return page.substr(0, start) + page.substr(page.find("</section>", start));
}

// Holds a population of 600 PCs that the tests cut into shards by index. Shard writes the input
// files, Report runs compare on them, and the tests then merge the reports by path.
class FleetMerge : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        WriteAfterSet();
        pcs_ = Lines(Population(600));
    }

    // Begins with a space so it can be appended to a command. Report puts its own arguments after
    // these, and one case below relies on that to replace --after.
    std::string Sets() const { return " --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("after")); }

    // The population's lines [begin, end) as a file of JSON Lines.
    std::string Shard(const std::string& name, size_t begin, size_t end, const std::string& extra = "") const {
        std::string text;
        for (size_t i = begin; i < end; ++i) text += pcs_[i] + "\n" + (i == begin ? extra : "");
        WriteAll(Folder(name), text);
        return Folder(name).string();
    }

    // The report of compare --json with `arguments` (its options and input), written to `report`.
    std::string Report(const std::string& report, const std::string& arguments, const std::string& stdinText = "") {
        Outcome compare = Fleet("compare --json" + Sets() + " " + arguments, stdinText);
        // Status 1 is let through because compare gives it when it refuses a PC, as it does for
        // the shard with the broken one. Returns the path unquoted: callers quote it or pass it to
        // Join.
        EXPECT_LE(compare.ExitCode, 1) << compare.Err;
        WriteAll(Folder(report), compare.Out);
        return Folder(report).string();
    }

    std::vector<std::string> pcs_;
};

TEST_F(FleetMerge, ShardsComparedOneByOneAddUpToTheReportOfTheWhole) {
    // Three shards as an export splits a population: a small one, one with a PC that cannot be
    // read, and one a worker reads from standard input, as GNU parallel hands a block over.
    const std::string broken = "{\"id\": \"broken\", \"Direct3D9\": {\"VendorId\": }\n";
    // The shards hold 12, 288 and 300 PCs of the population, and b has the broken one besides.
    std::string a = Shard("a.jsonl", 0, 12), b = Shard("b.jsonl", 12, 300, broken), c = Shard("c.jsonl", 300, 600);
    std::string all = ReadAll(a) + ReadAll(b) + ReadAll(c);
    WriteAll(Folder("all.jsonl"), all);

    // With 5 the lists of PCs must be merged and cut. With 0 nothing is listed, yet the counts
    // must still add up.
    for (size_t list : {5, 0}) {
        SCOPED_TRACE("--list " + std::to_string(list));
        std::string n = " --list " + std::to_string(list);
        Outcome whole = Fleet("compare --json" + n + Sets() + " --html " + Quoted(Folder("whole.html")) + " " +
                              Quoted(Folder("all.jsonl")));
        // The broken PC makes the status 1, not 0.
        ASSERT_EQ(whole.ExitCode, 1) << whole.Err;
        std::string shardA = Report("a.json", n + " " + Quoted(a));
        std::string shardB = Report("b.json", n + " " + Quoted(b));
        std::string shardC = Report("c.json", n + " -", ReadAll(c));
        if (list > 0) {
            // The whole's first moved PCs come from more than one shard.
            rapidjson::Document first = ParseJson(ReadAll(shardA));
            // Shard a must have moved PCs, but fewer than the list takes. Otherwise the first 5
            // could all come from one shard and the joining of lists would go untested.
            ASSERT_GT(first["moved"].GetUint(), 0u);
            ASSERT_LT(first["moved"].GetUint(), list);
        }

        Outcome merged = Fleet("merge --json" + n + " --html " + Quoted(Folder("merged.html")) + " " +
                               Join({shardA, shardB, shardC}));
        // The refused PC is counted in a report, not met by merge itself, and still sets merge's
        // status and message as it did compare's.
        EXPECT_EQ(merged.ExitCode, 1) << merged.Err;
        EXPECT_EQ(merged.Err, "vorn-fleet: 1 PCs refused\n");
        EXPECT_EQ(WithoutRefusedList(merged.Out), WithoutRefusedList(whole.Out));
        EXPECT_EQ(PageWithoutRefusedList(ReadAll(Folder("merged.html"))),
                  PageWithoutRefusedList(ReadAll(Folder("whole.html"))));
        // The refused PC as its shard named it: the second line of b.jsonl.
        rapidjson::Document mergedReport = ParseJson(merged.Out);
        // The list of refused PCs obeys --list too: at 0 it is empty although one PC is counted as
        // refused.
        ASSERT_EQ(mergedReport["refusedPcs"].Size(), list > 0 ? 1u : 0u);
        if (list > 0) {
            EXPECT_EQ(std::string(mergedReport["refusedPcs"][0]["id"].GetString()), b + ":2");
            // rfind with position 0 can match only at the start, so this checks how the message
            // begins.
            EXPECT_EQ(std::string(mergedReport["refusedPcs"][0]["message"].GetString()).rfind(b + ":2: ", 0), 0u);
            EXPECT_NE(ReadAll(Folder("merged.html")).find("<td class=\"id\">" + b + ":2</td>"), std::string::npos);
        }

        // The same from the reports one a line, as parallel --keep-order writes them, on
        // standard input; from a merge of merges; and as text for a terminal.
        std::string reports = ReadAll(shardA) + ReadAll(shardB) + ReadAll(shardC);
        // The reports stay in the order of the shards, since the lists hold the first PCs of the
        // whole and depend on it.
        EXPECT_EQ(Fleet("merge --json" + n + " -", reports).Out, merged.Out);
        // The output of merge has to be a valid input to merge. Joining a with b first and c after
        // keeps the shards in order.
        WriteAll(Folder("ab.json"), Fleet("merge --json" + n + " " + Join({shardA, shardB})).Out);
        EXPECT_EQ(Fleet("merge --json" + n + " " + Join({Folder("ab.json").string(), shardC})).Out, merged.Out);
        Outcome text = Fleet("merge" + n + " -", reports);
        // The text form is compared in full, with nothing cut from either side.
        EXPECT_EQ(text.Out, Fleet("compare" + n + Sets() + " " + Quoted(Folder("all.jsonl"))).Out);
    }

    // Shards that list more moved PCs than asked for merge into the whole's shorter list.
    std::vector<std::string> longer = {Report("a20.json", "--list 20 " + Quoted(a)),
                                       Report("b20.json", "--list 20 " + Quoted(b)),
                                       Report("c20.json", "--list 20 " + Quoted(c))};
    // The first 5 of the whole are sure to be among the first 20 of each shard, so the longer
    // lists hold all that is needed. The reverse, lists that are too short, is refused in the next
    // test.
    EXPECT_EQ(WithoutRefusedList(Fleet("merge --json --list 5 " + Join(longer)).Out),
              WithoutRefusedList(Fleet("compare --json --list 5" + Sets() + " " + Quoted(Folder("all.jsonl"))).Out));
}

// Compares the same shard twice, with the override files or the list length changed for the second
// report, and expects merge to name the second report and what differs from the first.
TEST_F(FleetMerge, ReportsOfOtherOverrideFilesOrShorterListsAreRefused) {
    std::string shard = Shard("pcs.jsonl", 0, 100);
    std::string good = Report("good.json", Quoted(shard));
    fs::create_directory(Folder("renamed"));
    // Without options fs::copy takes the files directly in the folder. The copy has the same
    // contents under another name, so the first case shows that the folder's name matters by
    // itself.
    fs::copy(Folder("after"), Folder("renamed"));
    const fs::path before = Folder("none") / "Tolkgameset.ini", after = Folder("after") / "Tolkgameset.ini";
    // Kept so that each case can put the file back after changing or removing it.
    const std::string bands = ReadAll(after);
    const struct {
        std::function<void()> Change;  // to the folders, for the second report
        std::string Compared;          // its compare options
        std::string Error;             // after "vorn-fleet: FILE:1: "
    } cases[] = {
        {[] {}, "--after " + Quoted(Folder("renamed")),
         "other override files than " + good + ":1: after: the folder " + Folder("renamed").string() + ", not " +
             Folder("after").string()},
        {[&] { WriteAll(after, "[BV]\n8gmax=4\n"); }, "",
         "other override files than " + good + ":1: after: Tolkgameset.ini differs"},
        {[&] { fs::remove(after); }, "", "other override files than " + good + ":1: after: no Tolkgameset.ini"},
        {[&] { WriteAll(before, bands); }, "",
         "other override files than " + good + ":1: before: Tolkgameset.ini, which " + good + ":1 has not"},
        {[] {}, "--list 5", "lists the first 5 moved PCs (compare --list 5), fewer than merge --list 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        c.Change();
        // Uses the default list length unless the case sets one. The last case shows that merge's
        // own default is 20, as the command below gives no --list.
        std::string second = Report("second.json", c.Compared + " " + Quoted(shard));
        // The folders are restored before merge runs, so the difference has to be found from the
        // reports alone. It also gives the next case a clean start; fs::remove does not fail when
        // the file is absent.
        fs::remove(before);
        WriteAll(after, bands);
        Outcome merged = Fleet("merge " + Join({good, second}));
        EXPECT_EQ(merged.ExitCode, 2);
        EXPECT_EQ(merged.Out, "");
        EXPECT_EQ(merged.Err, "vorn-fleet: " + second + ":1: " + c.Error + "\n");
    }
    // A file with no report is a shard whose compare wrote nothing.
    WriteAll(Folder("empty.json"), "\n");
    // The good report beside it does not make up for the empty file: the whole merge fails, and
    // the message names the file without a line number.
    Outcome empty = Fleet("merge " + Join({good, Folder("empty.json").string()}));
    EXPECT_EQ(empty.ExitCode, 2);
    EXPECT_EQ(empty.Err, "vorn-fleet: " + Folder("empty.json").string() + ": holds no report\n");
}

// Damages one good report in one way per case and expects the message to name the field. Most
// cases keep the rest of the report consistent, so that the check under test is the one that
// answers.
TEST_F(FleetMerge, ReportsCompareCannotHaveWrittenAreRefusedByFileLineAndField) {
    std::string shard = Shard("pcs.jsonl", 0, 100);
    // A list of 2 is short enough for the cases to edit by index, and the damaged reports are
    // merged with the same length.
    std::string good = ReadAll(Report("good.json", "--list 2 " + Quoted(shard)));
    rapidjson::Document report = ParseJson(good);
    // InJson parses and rewrites the report. This shows that doing so changes no byte, so a case's
    // own change is the only damage.
    ASSERT_EQ(Written(report), good);
    // The cases need these sizes: more moved PCs than the 2 listed, two dx9 transitions to swap
    // and two boards to swap or repeat. A smaller report would make them index past the end.
    ASSERT_GE(report["moved"].GetUint(), 3u);
    ASSERT_GE(report["transitions"]["dx9"].Size(), 2u);
    ASSERT_GE(report["movedBoards"].Size(), 2u);
    // Taken from the undamaged report, for the messages that quote its counts.
    std::string pcs = std::to_string(report["pcs"].GetUint()), moved = std::to_string(report["moved"].GetUint());

    typedef std::function<std::string(const std::string&)> Change;
    // Turns a change to the parsed document into a change to the line. Each call parses afresh, so
    // no case sees another's damage, and the allocator is passed along because RapidJSON needs it
    // to add or copy values.
    auto InJson = [](std::function<void(rapidjson::Document&, rapidjson::Document::AllocatorType&)> change) {
        return [change](const std::string& line) {
            rapidjson::Document report = ParseJson(line);
            change(report, report.GetAllocator());
            return Written(report);
        };
    };
    typedef rapidjson::Document& R;
    typedef rapidjson::Document::AllocatorType& A;
    const struct {
        Change Damage;
        std::string Error;  // what the message starts with after FILE:LINE:
    } cases[] = {
        {[](const std::string& line) { return line.substr(0, line.size() / 2); }, "bad JSON: "},
        {[](const std::string& line) { return line.substr(0, 10) + '\0' + line.substr(10); }, "bad JSON: a NUL byte"},
        {[](const std::string&) { return std::string(kMaxReportBytes + 1, ' '); }, "longer than 64 MiB"},
        {[](const std::string&) { return "{\"movedBoards\":[{\"transitions\":{\"dx9\":[{\"from\":[1]}]}}]}"; },
         "nested deeper than a report"},
        {[](const std::string&) {
             // Builds one flat array of kMaxReportValues + 1 zeros, so it passes the limit on
             // values without nesting deeply.
             std::string many = "[";
             for (size_t i = 0; i < kMaxReportValues; ++i) many += "0,";
             return many + "0]";
         },
         "more values than a report holds"},
        {[](const std::string& line) { return "{\"moved\":0," + line.substr(1); }, "moved: given twice"},
        {InJson([](R r, A) { r.RemoveMember("refused"); }), "refused: missing"},
        {InJson([](R r, A a) { r.AddMember("extra", 1, a); }), "extra: not a field of a report"},
        {InJson([](R r, A) { r["pcs"].SetInt(-1); }), "pcs: not a count of PCs"},
        {InJson([](R r, A) { r["refused"].SetUint64(1ull << 32); }), "refused: not a count of PCs"},
        {InJson([](R r, A) { r["pcs"].SetUint(r["pcs"].GetUint() + 1); }),
         "before.return: counts " + pcs + " PCs, not the report's " + std::to_string(std::stoul(pcs) + 1)},
        {InJson([](R r, A) { r["up"]["dx9"].SetUint(0); }), "transitions.dx9: moves "},
        {InJson([](R r, A) { r["transitions"]["dx9"][0]["to"] = r["transitions"]["dx9"][0]["from"].GetUint(); }),
         "transitions.dx9[0]: from and to are the same level"},
        {InJson([](R r, A) { r["transitions"]["dx9"][0].Swap(r["transitions"]["dx9"][1]); }),
         "transitions.dx9[1]: not after the transition before it"},
        {InJson([](R r, A) { r["transitions"]["dx9"][0]["pcs"] = 0; }), "transitions.dx9[0].pcs: no PCs"},
        {InJson([](R r, A) { r["movedPcs"][0]["before"]["dx9"] = 11; }), "movedPcs[0].before.dx9: not a level (0 to 10)"},
        {InJson([](R r, A) { r["movedPcs"][1]["after"]["return"] = 2; }),
         "movedPcs[1].after.return: not a return code (0, 1 or 3)"},
        {InJson([](R r, A a) { r["movedPcs"][0]["after"].CopyFrom(r["movedPcs"][0]["before"], a); }),
         "movedPcs[0]: the same levels before and after: not a moved PC"},
        {InJson([](R r, A) { r["movedPcs"].PopBack(); }), "movedPcs: lists 1 PCs, not 2 (the first 2 of the " + moved},
        {InJson([](R r, A) { r["list"] = 100001; }), "list: not a length of the list (0 to 100000)"},
        {InJson([](R r, A) { r["refused"] = 1; }), "refusedPcs: lists 0 PCs, not 1 (the first 2 of the 1 refused)"},
        {InJson([](R r, A a) { r["after"]["files"]["evalPerformance.ini"].SetString("391F", a); }),
         "after.files.evalPerformance.ini: not a SHA-256 (64 lower-case hexadecimal digits)"},
        {InJson([](R r, A a) { r["movedBoards"][0]["vendor"].SetString("0x10DE", a); }),
         "movedBoards[0].vendor: not an ID (\"0x\" and lower-case hexadecimal digits: four, or five to eight without a "
         "leading 0)"},
        {InJson([](R r, A a) { r["movedBoards"][0]["vendor"].SetString("0x000010de", a); }),
         "movedBoards[0].vendor: not an ID (\"0x\" and lower-case hexadecimal digits: four, or five to eight without a "
         "leading 0)"},
        {InJson([](R r, A a) { r["movedBoards"][1]["device"].SetString("0x5e3", a); }), "movedBoards[1].device: not an ID"},
        {InJson([](R r, A) { r["movedBoards"][0]["pcs"] = 0; }), "movedBoards[0].pcs: no PCs"},
        {InJson([](R r, A) { r["movedBoards"][0].Swap(r["movedBoards"][1]); }),
         "movedBoards[1]: not after the board before it (by PCs, most first, then by ID)"},
        {InJson([](R r, A a) {
             rapidjson::Value& boards = r["movedBoards"];
             // Deep copies, taken first because Clear destroys the boards they come from.
             rapidjson::Value first(boards[0], a), second(boards[1], a);
             boards.Clear();
             // The third board repeats the first. Pointers are used because a RapidJSON value
             // cannot be copied into the list.
             for (rapidjson::Value* board : {&first, &second, &first}) {
                 // PushBack takes over the value it is given and leaves it null, so `first` could
                 // not be added twice without a fresh copy.
                 rapidjson::Value copy(*board, a);
                 // Gives 3, 2 and 1 PCs as the array grows. The boards are thus in falling order,
                 // and the repeat is what is refused, not the order.
                 copy["pcs"] = 3 - boards.Size();
                 // Empty transitions cannot clash with the small PC counts set above.
                 copy["transitions"]["dx9"].Clear();
                 copy["transitions"]["dx11"].Clear();
                 boards.PushBack(copy, a);
             }
         }),
         "movedBoards[2]: a board given twice"},
        {InJson([](R r, A a) {
             rapidjson::Value move(rapidjson::kObjectType);
             // 10 is the highest level, so this move sorts after the others and the order stays
             // right. Its 100000 PCs are far more than the shard's 100, which leaves the count as
             // the thing refused.
             move.AddMember("from", 10, a).AddMember("to", 9, a).AddMember("pcs", 100000, a);
             r["movedBoards"][0]["transitions"]["dx9"].PushBack(move, a);
         }),
         "movedBoards[0].transitions.dx9: moves "},
        {InJson([](R r, A) { r["movedBoards"][0]["pcs"] = r["movedBoards"][0]["pcs"].GetUint() + 1; }),
         "movedBoards: counts "},
        {InJson([](R r, A) {
             // Takes a move from whichever list has one, as PopBack must not be called on an empty
             // array. The board's moves then fall short of the report's totals while its PC count
             // stays the same.
             rapidjson::Value& moves = r["movedBoards"][0]["transitions"];
             (moves["dx9"].Empty() ? moves["dx11"] : moves["dx9"]).PopBack();
         }),
         "movedBoards: their transitions do not add up to the report's"},
        {InJson([](R r, A a) {
             r["movedBoards"].Clear();
             // Adds kMaxBoards + 1 entries. They are plain zeros, not boards, so the expected
             // message also shows that the number is checked before an entry is read.
             for (size_t i = 0; i <= kMaxBoards; ++i) r["movedBoards"].PushBack(0, a);
         }),
         "movedBoards: more boards than a report holds (20000)"},
    };
    std::string file = Folder("damaged.json").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        // After a good report and a blank line, the damaged one is the file's third line.
        WriteAll(file, good + "\n" + c.Damage(good) + "\n");
        // Gives the list length of the good report; the default of 20 would have the report
        // refused for its short list instead.
        Outcome merged = Fleet("merge --list 2 " + Quoted(file));
        EXPECT_EQ(merged.ExitCode, 2);
        EXPECT_EQ(merged.Out, "");
        std::string expected = "vorn-fleet: " + file + ":3: " + c.Error;
        // Error holds just the start of the message for many cases, so the same length is cut from
        // the output. substr clamps, so a shorter message fails the comparison instead of
        // throwing.
        EXPECT_EQ(merged.Err.substr(0, expected.size()), expected) << merged.Err;
    }
}

// /dev/full can be opened, but writing to it fails for lack of space, so the failure shows only if
// merge checks its writes. The cases cover text, JSON and the HTML page, and a page in a folder
// that does not exist.
TEST_F(FleetMerge, AReportThatCannotBeWrittenFailsTheMerge) {
    std::string report = Quoted(Report("a.json", Quoted(Shard("pcs.jsonl", 0, 50))));
    const struct {
        std::string Arguments;
        std::string Error;
    } cases[] = {
        {report + " >/dev/full", "vorn-fleet: cannot write the report: No space left on device\n"},
        {"--json " + report + " >/dev/full", "vorn-fleet: cannot write the report: No space left on device\n"},
        {"--html /dev/full " + report + " >/dev/null", "vorn-fleet: /dev/full: cannot be written\n"},
        {"--html " + Quoted(Folder("none/missing/page.html")) + " " + report + " >/dev/null",
         "vorn-fleet: " + Folder("none/missing/page.html").string() + ": cannot be written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        // Runs through the shell because the cases carry redirections. Inside the braces these
        // apply to the program itself, not to the group around it.
        Outcome merged = Shell("{ " + Quoted(VORN_FLEET_PROGRAM) + " merge " + c.Arguments + "; }");
        // Status 2 stands for a failed merge, apart from the 1 that refused PCs give.
        EXPECT_EQ(merged.ExitCode, 2);
        EXPECT_EQ(merged.Err, c.Error);
    }
}

// Counts that would pass 32 bits in all are refused, not wrapped.
TEST_F(FleetMerge, CountsPastWhatAReportHoldsAreRefused) {
    WriteAll(Folder("empty.jsonl"), "");
    // The report of an empty population has zeros for its counts, which the lines below can find
    // and replace as text.
    std::string report = ReadAll(Report("empty.json", Quoted(Folder("empty.jsonl").string())));
    ASSERT_NE(report.find("\"pcs\":0,"), std::string::npos) << report;
    // 8 is the length of the text replaced. The new count is 2^32 - 1, the largest that 32 bits
    // hold.
    report.replace(report.find("\"pcs\":0,"), 8, "\"pcs\":4294967295,");
    // Puts all the PCs under the first key, "0", of each tally, because a report whose tallies do
    // not add up to its PCs is refused. The replaced text no longer matches the search, so the
    // loop ends.
    for (size_t at; (at = report.find("{\"0\":0,")) != std::string::npos;) report.replace(at, 7, "{\"0\":4294967295,");
    WriteAll(Folder("full.json"), report);
    Outcome one = Fleet("merge --json " + Quoted(Folder("full.json")));
    EXPECT_EQ(one.ExitCode, 0) << one.Err;
    // The largest count is still accepted: by itself the report comes back unchanged.
    EXPECT_EQ(one.Out, report);
    // Twice 4294967295 is 8589934590, which would wrap to 4294967294 in 32 bits and look like a
    // plausible count.
    Outcome two = Fleet("merge " + Quoted(Folder("full.json")) + " " + Quoted(Folder("full.json")));
    EXPECT_EQ(two.ExitCode, 2);
    EXPECT_EQ(two.Err, "vorn-fleet: " + Folder("full.json").string() + ":1: more PCs in all than a report can count\n");
}

}  // namespace
