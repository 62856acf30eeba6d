// vorn-fleet merge: the reports of compare over the shards of a population add up to the
// report of compare over the whole, byte for byte; reports of other override files, of shorter
// lists, or that compare cannot have written are refused.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/resource.h>

#include <functional>
#include <set>

#include "fleet_runner.h"
#include "tallies/comparison_read.h"

namespace {

using namespace fleet_test;

// Puts a parsed report back into the program's own form: compact JSON on one line, ended by a line
// break. A NUL in a string is written as an escape, so reading the buffer as a C string loses
// nothing. The damage cases below depend on this form and assert that a good report comes back
// from it byte for byte.
std::string Written(const rapidjson::Document& document) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString()) + "\n";
}

// A report without its list of refused PCs, which each shard names by its own file and line.
// And without the number of shards it was added up from.
std::string WithoutRefusedList(const std::string& report) {
    rapidjson::Document document = ParseJson(report);
    // RapidJSON fills a removed member's place with the object's last one, so the order of the
    // rest changes here. The comparison still holds, because both reports lose the same members in
    // the same order; a report with its fields in another order would still differ.
    document.RemoveMember("refusedPcs");
    document.RemoveMember("shards");
    return Written(document);
}

// A page without its list of refused PCs, nor the verdict's line naming its input.
std::string PageWithoutRefusedList(std::string page) {
    size_t input = page.find("<p class=\"input\">");
    // The 5 is the length of "</p>\n", so the paragraph goes together with its line break. The
    // section is searched for only after this, since the erase moves everything behind it.
    if (input != std::string::npos) page.erase(input, page.find("</p>\n", input) + 5 - input);
    size_t start = page.find("<section id=\"refused\">");
    if (start == std::string::npos) return page;
    // The closing tag stays in the result, so a page that has the section and a page without one
    // do not compare equal.
    return page.substr(0, start) + page.substr(page.find("</section>", start));
}

// compare's CSV: each level's PCs before and after and each moved board's PCs as the JSON
// gives them, each share of its total, the boards in the JSON's order.
void ExpectCsvOfComparison(const std::string& csv, const rapidjson::Value& report) {
    // Both count rows seen. `boards` is also the index of the next entry of movedBoards, which is
    // what ties the order of the CSV to that of the JSON.
    size_t levels = 0, boards = 0;
    double pcs = report["pcs"].GetDouble(), moved = report["moved"].GetDouble();
    for (const auto& row : CsvRecords(csv)) {
        if (row.at("table") == "levels") {
            SCOPED_TRACE(row.at("tier") + " " + row.at("level"));
            unsigned long before = report["before"][row.at("tier").c_str()][row.at("level").c_str()].GetUint64();
            unsigned long after = report["after"][row.at("tier").c_str()][row.at("level").c_str()].GetUint64();
            EXPECT_EQ(row.at("before"), std::to_string(before));
            EXPECT_EQ(row.at("after"), std::to_string(after));
            // Subtracted as signed numbers: a level that goes from 5 PCs to 3 must read -2, which
            // an unsigned difference would turn into a huge count.
            EXPECT_EQ(row.at("change"), std::to_string((long)after - (long)before));
            // The tolerance leaves room for a share rounded to three decimals.
            EXPECT_NEAR(std::stod(row.at("before_share")), 100.0 * before / pcs, 0.0005);
            EXPECT_NEAR(std::stod(row.at("after_share")), 100.0 * after / pcs, 0.0005);
            ++levels;
            continue;
        }
        ASSERT_EQ(row.at("table"), "boards");
        // Keeps the index below within the array when the CSV has more boards than the JSON.
        // ASSERT returns from this helper only; the test that called it goes on to its next check.
        ASSERT_LT(boards, report["movedBoards"].Size());
        const rapidjson::Value& board = report["movedBoards"][(rapidjson::SizeType)boards++];
        EXPECT_EQ(row.at("vendor"), board["vendor"].GetString());
        EXPECT_EQ(row.at("device"), board["device"].GetString());
        EXPECT_EQ(row.at("name"), board["name"].GetString());
        EXPECT_EQ(row.at("moved"), std::to_string(board["pcs"].GetUint64()));
        EXPECT_NEAR(std::stod(row.at("moved_share")), 100.0 * board["pcs"].GetDouble() / moved, 0.0005);
        // The board's share is of its own graded PCs, found by vendor and device in the other
        // list. A moved board missing there leaves 0, and the share check below fails on the
        // division.
        double graded = 0;
        for (const auto& each : report["gradedBoards"].GetArray())
            if (each["vendor"] == board["vendor"] && each["device"] == board["device"]) graded = each["pcs"].GetDouble();
        EXPECT_EQ(row.at("board_pcs"), std::to_string((unsigned long)graded));
        EXPECT_NEAR(std::stod(row.at("board_moved_share")), 100.0 * board["pcs"].GetDouble() / graded, 0.0005);
        for (const char* tier : {"dx9", "dx11"}) {
            // Adds up the board's PCs by direction: 3 PCs from level 5 to 6 and 2 from 6 to 4 give
            // 3 up and 2 down. The size of a step does not count, only which way it goes.
            unsigned long up = 0, down = 0;
            for (const auto& move : board["transitions"][tier].GetArray())
                (move["to"].GetUint() > move["from"].GetUint() ? up : down) += move["pcs"].GetUint64();
            EXPECT_EQ(row.at(std::string(tier) + "_up"), std::to_string(up));
            EXPECT_EQ(row.at(std::string(tier) + "_down"), std::to_string(down));
        }
    }
    // Three return codes (0, 1 and 3), the eleven DX9 levels 0 to 10 and ten DX11 levels, each
    // with a row even where no PC is at it.
    EXPECT_EQ(levels, 3u + 11u + 10u);
    EXPECT_EQ(boards, report["movedBoards"].Size());
    // With a single board the order of the rows would not be tested.
    EXPECT_GT(boards, 1u);
}

// Sets up one population and two override folders for the tests, which cut the population into
// shards, have compare report on each and hand the reports to merge. Shard and Report write their
// files into the test's folder and return the unquoted path, because the expected messages contain
// it as it is; callers quote it for the shell.
class FleetMerge : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        WriteAfterSet();
        pcs_ = Lines(Population(600));
    }

    // Starts with a space, so that it can follow a command's other options directly.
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
        // The caller's arguments come after Sets(), so that an --after among them can replace the
        // usual one, as the case of the renamed folder needs. `stdinText` matters when the input
        // is "-".
        Outcome compare = Fleet("compare --json" + Sets() + " " + arguments, stdinText);
        // Exit code 1 is a report with refused PCs and still a report; 2 is a failure. This is an
        // EXPECT because an ASSERT cannot be used in a function that returns a value.
        EXPECT_LE(compare.ExitCode, 1) << compare.Err;
        WriteAll(Folder(report), compare.Out);
        return Folder(report).string();
    }

    // The population, one JSON line per PC without its line break. Shard cuts by index into it,
    // and a test that needs another population replaces it before its first Shard.
    std::vector<std::string> pcs_;
};

// Runs compare over the whole and over each shard with the same list length, then checks every
// form merge can write against the whole's, and every way of handing the reports in against the
// first merge.
TEST_F(FleetMerge, ShardsComparedOneByOneAddUpToTheReportOfTheWhole) {
    // Three shards as an export splits a population: a small one, one with a PC that cannot be
    // read, and one a worker reads from standard input, as GNU parallel hands a block over.
    const std::string broken = "{\"id\": \"broken\", \"Direct3D9\": {\"VendorId\": }\n";
    // The ranges must cover the population without gap or overlap, or the counts could not add up.
    // The broken line makes 601 lines of 600 PCs.
    std::string a = Shard("a.jsonl", 0, 12), b = Shard("b.jsonl", 12, 300, broken), c = Shard("c.jsonl", 300, 600);
    std::string all = ReadAll(a) + ReadAll(b) + ReadAll(c);
    WriteAll(Folder("all.jsonl"), all);

    // A length of 0 asks for the counts alone: the lists are empty, yet the refused PC must still
    // be counted and reported.
    for (size_t list : {5, 0}) {
        SCOPED_TRACE("--list " + std::to_string(list));
        std::string n = " --list " + std::to_string(list);
        Outcome whole = Fleet("compare --json" + n + Sets() + " --html " + Quoted(Folder("whole.html")) + " --csv " +
                              Quoted(Folder("whole.csv")) + " " + Quoted(Folder("all.jsonl")));
        // The exit code is 1 because of the one refused PC, not because PCs moved.
        ASSERT_EQ(whole.ExitCode, 1) << whole.Err;
        std::string shardA = Report("a.json", n + " " + Quoted(a));
        std::string shardB = Report("b.json", n + " " + Quoted(b));
        std::string shardC = Report("c.json", n + " -", ReadAll(c));
        // Not checked for a list of 0, where no count could be below the length.
        if (list > 0) {
            // The whole's first moved PCs come from more than one shard.
            rapidjson::Document first = ParseJson(ReadAll(shardA));
            ASSERT_GT(first["moved"].GetUint(), 0u);
            ASSERT_LT(first["moved"].GetUint(), list);
        }

        Outcome merged = Fleet("merge --json" + n + " --html " + Quoted(Folder("merged.html")) + " --csv " +
                               Quoted(Folder("merged.csv")) + " " + Join({shardA, shardB, shardC}));
        // The whole's CSV is first checked against its JSON, so that the byte comparison after it
        // vouches for the merged CSV as well.
        ExpectCsvOfComparison(ReadAll(Folder("whole.csv")), ParseJson(whole.Out));
        EXPECT_EQ(ReadAll(Folder("merged.csv")), ReadAll(Folder("whole.csv")));
        EXPECT_EQ(merged.ExitCode, 1) << merged.Err;
        EXPECT_EQ(merged.Err, "vorn-fleet: 1 PC refused\n");
        // "shards" is the one count that must differ between the two reports, so it is checked
        // here and removed before they are compared.
        EXPECT_EQ(ParseJson(merged.Out)["shards"].GetUint(), 3u);
        EXPECT_EQ(ParseJson(whole.Out)["shards"].GetUint(), 1u);
        EXPECT_NE(ReadAll(Folder("merged.html")).find("<p class=\"input\">Merged from 3 shards, in 3 reports: " + shardA + ", "),
                  std::string::npos);
        EXPECT_EQ(WithoutRefusedList(merged.Out), WithoutRefusedList(whole.Out));
        EXPECT_EQ(PageWithoutRefusedList(ReadAll(Folder("merged.html"))),
                  PageWithoutRefusedList(ReadAll(Folder("whole.html"))));
        // The refused PC as its shard named it: the second line of b.jsonl.
        rapidjson::Document mergedReport = ParseJson(merged.Out);
        // The list is cut to the length asked for, so with --list 0 it is empty although the
        // message above still counts one refused PC.
        ASSERT_EQ(mergedReport["refusedPcs"].Size(), list > 0 ? 1u : 0u);
        if (list > 0) {
            EXPECT_EQ(std::string(mergedReport["refusedPcs"][0]["id"].GetString()), b + ":2");
            // rfind with position 0 looks at the start of the text only: the message must begin
            // with the shard's file and line.
            EXPECT_EQ(std::string(mergedReport["refusedPcs"][0]["message"].GetString()).rfind(b + ":2: ", 0), 0u);
            EXPECT_NE(ReadAll(Folder("merged.html")).find("<td class=\"id\">" + b + ":2</td>"), std::string::npos);
        }

        // The same from the reports one a line, as parallel --keep-order writes them, on
        // standard input; from a merge of merges; and as text for a terminal.
        std::string reports = ReadAll(shardA) + ReadAll(shardB) + ReadAll(shardC);
        // The files can simply be joined, as each report is one line that ends with a line break.
        EXPECT_EQ(Fleet("merge --json" + n + " -", reports).Out, merged.Out);
        // A UTF-8 byte order mark, as a Windows editor saves the file with, is skipped.
        EXPECT_EQ(Fleet("merge --json" + n + " -", "\xEF\xBB\xBF" + reports).Out, merged.Out);
        // The inner merge carries a shard count of 2, and the outer one must add it to the third
        // report's 1. Counting the reports instead would give 2 and not the 3 that merged.Out
        // holds.
        WriteAll(Folder("ab.json"), Fleet("merge --json" + n + " " + Join({shardA, shardB})).Out);
        EXPECT_EQ(Fleet("merge --json" + n + " " + Join({Folder("ab.json").string(), shardC})).Out, merged.Out);
        Outcome text = Fleet("merge" + n + " -", reports);
        // The same text but the first line, which names the input.
        std::string compared = Fleet("compare" + n + Sets() + " " + Quoted(Folder("all.jsonl"))).Out;
        // The two numbers count different things: 3 adds up the shards of the three report lines,
        // while 1 is the single input "-" they all came from.
        EXPECT_EQ(text.Out.substr(0, text.Out.find('\n')), "Merged from 3 shards, in 1 report: -.");
        EXPECT_EQ(text.Out.substr(text.Out.find('\n')), compared.substr(compared.find('\n')));
    }

    // Shards that list more moved PCs than asked for merge into the whole's shorter list.
    std::vector<std::string> longer = {Report("a20.json", "--list 20 " + Quoted(a)),
                                       Report("b20.json", "--list 20 " + Quoted(b)),
                                       Report("c20.json", "--list 20 " + Quoted(c))};
    // Each longer list holds its shard's first moved PCs, so the first five of the whole are among
    // them and merge only has to cut. The other way round, a list shorter than the one asked for,
    // is refused in the next test.
    EXPECT_EQ(WithoutRefusedList(Fleet("merge --json --list 5 " + Join(longer)).Out),
              WithoutRefusedList(Fleet("compare --json --list 5" + Sets() + " " + Quoted(Folder("all.jsonl"))).Out));
}

// Each case makes a second report of the same shard under changed override files or options and
// expects merge to refuse it beside the first, naming the second report and what differs.
TEST_F(FleetMerge, ReportsOfOtherOverrideFilesOrShorterListsAreRefused) {
    std::string shard = Shard("pcs.jsonl", 0, 100);
    std::string good = Report("good.json", Quoted(shard));
    fs::create_directory(Folder("renamed"));
    // Same files under another path: the folder's name alone is enough for a refusal. copy without
    // the recursive option takes the files directly in the folder.
    fs::copy(Folder("after"), Folder("renamed"));
    const fs::path before = Folder("none") / "Tolkgameset.ini", after = Folder("after") / "Tolkgameset.ini";
    // Kept to restore the file after each case, since the cases overwrite or remove it.
    const std::string bands = ReadAll(after);
    const struct {
        // Runs before the second compare, because a report records the override files as they are
        // when compare reads them.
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
        std::string second = Report("second.json", c.Compared + " " + Quoted(shard));
        // The folders are put back before merge runs, so merge can find the difference only in the
        // reports, and the next case starts from the same files. Removing a file that is not there
        // is no error.
        fs::remove(before);
        WriteAll(after, bands);
        Outcome merged = Fleet("merge " + Join({good, second}));
        EXPECT_EQ(merged.ExitCode, 2);
        EXPECT_EQ(merged.Out, "");
        EXPECT_EQ(merged.Err, "vorn-fleet: " + second + ":1: " + c.Error + "\n");
    }
    // A file with no report is a shard whose compare wrote nothing.
    WriteAll(Folder("empty.json"), "\n");
    // The blank line is skipped and nothing follows it. Were that accepted, a shard whose compare
    // failed would silently be left out of the sum.
    Outcome empty = Fleet("merge " + Join({good, Folder("empty.json").string()}));
    EXPECT_EQ(empty.ExitCode, 2);
    // The message names no line, as there is no report to point at.
    EXPECT_EQ(empty.Err, "vorn-fleet: " + Folder("empty.json").string() + ": holds no report\n");
}

// Takes one good report, damages it in one way per case and expects merge to refuse it with the
// file, the line and the field. Many cases change several fields so that everything checked
// earlier still agrees and only the rule under test is broken; a new check or a new order of
// checks can therefore change which message a case gets.
TEST_F(FleetMerge, ReportsCompareCannotHaveWrittenAreRefusedByFileLineAndField) {
    std::string shard = Shard("pcs.jsonl", 0, 100);
    // A list of 2 is short enough that more PCs moved than are listed, and long enough for the
    // cases that use movedPcs[1].
    std::string good = ReadAll(Report("good.json", "--list 2 " + Quoted(shard)));
    rapidjson::Document report = ParseJson(good);
    // The cases rewrite the report through Written. If that changed a byte by itself, they would
    // test more than their own damage.
    ASSERT_EQ(Written(report), good);
    // These bounds are what the cases index and swap: a third moved PC beyond the list, two
    // transitions in dx9 and two moved boards.
    ASSERT_GE(report["moved"].GetUint(), 3u);
    ASSERT_GE(report["transitions"]["dx9"].Size(), 2u);
    ASSERT_GE(report["movedBoards"].Size(), 2u);
    std::string pcs = std::to_string(report["pcs"].GetUint()), moved = std::to_string(report["moved"].GetUint());

    // Works on the text of the line and not on a document, because some damage, such as half a
    // line or a NUL byte, cannot be expressed in a parsed report.
    typedef std::function<std::string(const std::string&)> Change;
    // Turns an edit of the document into an edit of the line. The line is parsed afresh on each
    // call, so no case sees another's changes. `change` is captured by value because the returned
    // function outlives this call.
    auto InJson = [](std::function<void(rapidjson::Document&, rapidjson::Document::AllocatorType&)> change) {
        return [change](const std::string& line) {
            rapidjson::Document report = ParseJson(line);
            change(report, report.GetAllocator());
            return Written(report);
        };
    };
    typedef rapidjson::Document& R;
    typedef rapidjson::Document::AllocatorType& A;
    // Every count of `counts` 0 but that of `key`, which is `pcs`.
    auto OnlyAt = [](rapidjson::Value& counts, const char* key, unsigned pcs) {
        // Sets existing counts only: with key "3" and 500, {"0":7,"1":2,"3":1} becomes
        // {"0":0,"1":0,"3":500}. A key that is not there is not added and leaves every count 0.
        for (auto& count : counts.GetObject()) count.value = std::string(count.name.GetString()) == key ? pcs : 0;
    };
    auto SetLevels = [](rapidjson::Value& levels, int code, unsigned dx9, unsigned dx11) {
        levels["return"] = code, levels["dx9"] = dx9, levels["dx11"] = dx11;
    };
    // 500 PCs at level 0 of every tier with each set, none of them moved.
    auto NoMoves = [&](R r) {
        // Totals, directions, transitions, lists and distributions are changed together so that
        // they agree with each other. The graded boards keep their old counts, which no longer add
        // up to 500; the cases built on this rely on the distributions being checked before the
        // boards.
        r["pcs"] = 500, r["moved"] = 0;
        for (const char* count : {"up", "down"}) r[count]["dx9"] = 0, r[count]["dx11"] = 0;
        for (const char* tier : {"dx9", "dx11"}) r["transitions"][tier].Clear();
        r["movedBoards"].Clear(), r["movedPcs"].Clear();
        for (const char* side : {"before", "after"}) {
            OnlyAt(r[side]["return"], "0", 500);
            for (const char* tier : {"dx9", "dx11"}) OnlyAt(r[side][tier], "0", 500);
        }
    };
    // A moved PC's id or lines made longer than compare writes them.
    auto Padded = [InJson](std::function<rapidjson::Value&(R)> text, size_t bytes) {
        // The prefix marks the text as a DX9C line of the after side, so a padded line would break
        // no rule but the length. It adds 7 bytes, so padding by kMaxIdBytes gives an id 7 bytes
        // past the bound. SetString copies the text into the document's allocator, since `padded`
        // ends with this call.
        return InJson([text, bytes](R r, A a) {
            std::string padded = "+DX9C: " + std::string(bytes, 'x');
            text(r).SetString(padded.data(), (rapidjson::SizeType)padded.size(), a);
        });
    };
    const struct {
        Change Damage;
        // Only the start, because many messages go on with numbers that depend on the population.
        std::string Error;  // what the message starts with after FILE:LINE:
    } cases[] = {
        {[](const std::string& line) { return line.substr(0, line.size() / 2); }, "bad JSON: "},
        {[](const std::string& line) { return line.substr(0, 10) + '\0' + line.substr(10); }, "bad JSON: a NUL byte"},
        {[](const std::string&) { return std::string(kMaxReportBytes + 1, ' '); }, "longer than 64 MiB"},
        {[](const std::string&) { return "{\"movedBoards\":[{\"transitions\":{\"dx9\":[{\"from\":[1]}]}}]}"; },
         "nested deeper than a report"},
        {[](const std::string&) {
             // One number more than the bound, and the array itself is a value too. The text is
             // tiny per value, so the bound on the bytes of a line does not refuse it first.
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
        {InJson([](R r, A) { r["shards"] = 0; }), "shards: not a number of shards (1 or more)"},
        {InJson([](R r, A) { r["differingEntries"]["count"] = r["differingEntries"]["count"].GetUint() + 1; }),
         "differingEntries.entries: lists "},
        {InJson([](R r, A) { r["differingEntries"]["entries"][0]["file"] = "other.ini"; }),
         "differingEntries.entries[0].file: a file neither side has"},
        {InJson([](R r, A) { r["differingEntries"]["entries"][0]["before"].SetNull(), r["differingEntries"]["entries"][0]["after"].SetNull(); }),
         "differingEntries.entries[0]: no value on either side"},
        {InJson([](R r, A) { r["after"]["files"] = rapidjson::Value(r["before"]["files"], r.GetAllocator()); }),
         "differingEntries.count: not 0, where both sides have the same files"},
        {InJson([](R r, A) { r["pcs"].SetUint(r["pcs"].GetUint() + 1); }),
         "before.return: counts " + pcs + " PCs, not the report's " + std::to_string(std::stoul(pcs) + 1)},
        {InJson([](R r, A) { r["up"]["dx9"].SetUint(0); }), "transitions.dx9: moves "},
        {InJson([](R r, A) { r["transitions"]["dx9"][0]["to"] = r["transitions"]["dx9"][0]["from"].GetUint(); }),
         "transitions.dx9[0]: from and to are the same level"},
        {InJson([](R r, A) { r["transitions"]["dx9"][0].Swap(r["transitions"]["dx9"][1]); }),
         "transitions.dx9[1]: not after the transition before it"},
        {InJson([](R r, A) { r["transitions"]["dx9"][0]["pcs"] = 0; }), "transitions.dx9[0].pcs: no PCs"},
        {InJson([](R r, A) { r["movedPcs"][0]["before"]["dx9"] = 11; }), "movedPcs[0].before.dx9: not a level (0 to 10)"},
        // Levels no call gives.
        {InJson([&](R r, A) { SetLevels(r["movedPcs"][0]["after"], 0, 10, 9); }),
         "movedPcs[0].after: return code 0 with a level not 0: a call that returns 0 gives both levels 0"},
        {InJson([&](R r, A) { SetLevels(r["movedPcs"][0]["before"], 3, 0, 0); }),
         "movedPcs[0].before: DX9C level 0 with a return code not 0"},
        {InJson([&](R r, A) { SetLevels(r["movedPcs"][1]["after"], 1, 5, 2); }),
         "movedPcs[1].after: return code 1 with a DX11 level: a call that returns 1 grades no DX11"},
        // A move between levels that no transition counts.
        {InJson([&](R r, A) {
             // The dx9 moves the report does list, so that the case can pick one that is missing
             // from them whatever the population gives.
             std::set<std::pair<unsigned, unsigned>> listed;
             for (const auto& move : r["transitions"]["dx9"].GetArray())
                 listed.insert({move["from"].GetUint(), move["to"].GetUint()});
             // Tries 1 to 2, then 1 to 3 and so on: with 1 to 2 and 1 to 3 listed it settles on 1
             // to 4.
             unsigned from = 1, to = 2;
             while (listed.count({from, to})) ++to;
             // Return code 3 with a DX9 level above 0 is a result a call can give, so the PC
             // passes the checks on single levels and fails only on its missing transition.
             SetLevels(r["movedPcs"][0]["before"], 3, from, 0);
             SetLevels(r["movedPcs"][0]["after"], 3, to, 0);
         }),
         "movedPcs[0]: moves from dx9 level 1 to "},
        // Distributions that contradict the levels or the transitions.
        {InJson([&](R r, A) { OnlyAt(r["before"]["return"], "0", r["pcs"].GetUint()); }),
         "before.return.0: counts " + pcs + " PCs, not the "},
        {InJson([&](R r, A) {
             // Every PC now has return code 1 and DX9 level 1, which agree with each other. Such a
             // call grades no DX11, so the dx11 counts left as they were are what contradicts
             // them.
             OnlyAt(r["after"]["return"], "1", r["pcs"].GetUint());
             OnlyAt(r["after"]["dx9"], "1", r["pcs"].GetUint());
         }),
         "after.dx11: counts "},
        {InJson([&](R r, A) {
             // Before, all 500 PCs are at dx9 level 0 and no transition leaves it, so 500 must
             // still be there after. The counts put them at level 10 with a matching return code,
             // which leaves the missing transitions as the only contradiction.
             NoMoves(r);
             OnlyAt(r["after"]["return"], "3", 500), OnlyAt(r["after"]["dx9"], "10", 500);
         }),
         "after.dx9.0: counts 0 PCs, not the 500 that before.dx9 and transitions.dx9 give"},
        {InJson([&](R r, A a) {
             // Half the PCs start at dx9 level 0 and half at level 5, but the transition takes 500
             // from level 0, where only 250 are. The return codes are split the same way, so that
             // before agrees with itself.
             NoMoves(r);
             r["before"]["return"]["0"] = 250, r["before"]["return"]["3"] = 250;
             r["before"]["dx9"]["0"] = 250, r["before"]["dx9"]["5"] = 250;
             rapidjson::Value move(rapidjson::kObjectType);
             move.AddMember("from", 0, a).AddMember("to", 10, a).AddMember("pcs", 500, a);
             r["transitions"]["dx9"].PushBack(move, a);
             // The totals follow the added transition; otherwise the mismatch of up.dx9 with the
             // transitions would be another error in the same report.
             r["up"]["dx9"] = 500, r["moved"] = 500;
         }),
         "transitions.dx9: moves 500 PCs from level 0, more than before.dx9.0 counts (250)"},
        // The up and down of a tier are counted past 32 bits.
        {InJson([](R r, A) { r["up"]["dx9"] = 4294967295u, r["down"]["dx9"] = 1; }),
         "moved: fewer than the PCs that went up or down"},
        // Texts compare cannot have written.
        {[](const std::string& line) {
             // Inserted in the text because the writer puts out characters as UTF-8 and not as
             // escapes, so a document could not carry the escape of a lone surrogate through to
             // the file.
             std::string at = "\"movedPcs\":[{\"id\":\"";
             return line.substr(0, line.find(at) + at.size()) + "\\udc00" + line.substr(line.find(at) + at.size());
         },
         "movedPcs[0].id: not UTF-8"},
        {InJson([](R r, A a) { r["movedPcs"][0]["lines"][0].SetString("DX9C: -", a); }),
         "movedPcs[0].lines[0]: not marked with its side and tier"},
        {Padded([](R r) -> rapidjson::Value& { return r["movedPcs"][0]["id"]; }, kMaxIdBytes),
         "movedPcs[0].id: longer than 3 MiB, more than compare writes"},
        {InJson([](R r, A a) {
             // Starts at the number of lines already there and stops at one past the bound, 1001
             // in all. Each added line is marked as it should be, so only their number is wrong.
             for (size_t i = r["movedPcs"][0]["lines"].Size(); i <= kMaxMovedPcLines; ++i)
                 r["movedPcs"][0]["lines"].PushBack("+DX11: x", a);
         }),
         "movedPcs[0].lines: 1001 lines, more than compare writes of a PC (1000)"},
        {InJson([](R r, A a) {
             // Two such lines are enough: 2 x (32768 + 7) = 65550 bytes, past the 65536 allowed,
             // while each line alone stays within it.
             std::string line = "+DX9C: " + std::string(kMaxMovedPcLineBytes / 2, 'x');
             for (auto& each : r["movedPcs"][1]["lines"].GetArray()) each.SetString(line.data(), line.size(), a);
         }),
         "movedPcs[1].lines: more than 64 KiB, more than compare writes of a PC"},
        {InJson([](R r, A a) {
             // One byte past the bound. `refused` is set to 1 along with the entry, so that the
             // count and the list agree and the length is what is left to refuse.
             std::string message(kMaxIdBytes + 1, 'x');
             rapidjson::Value refused(rapidjson::kObjectType);
             rapidjson::Value text(message.data(), (rapidjson::SizeType)message.size(), a);
             refused.AddMember("id", "pc", a).AddMember("message", text, a);
             r["refused"] = 1;
             r["refusedPcs"].PushBack(refused, a);
         }),
         "refusedPcs[0].message: longer than 3 MiB"},
        {InJson([](R r, A a) {
             // The digest is copied from a real entry, so that the name is the only thing wrong
             // with the new one.
             rapidjson::Value digest(r["after"]["files"]["evalPerformance.ini"], a);
             r["after"]["files"].AddMember("../../etc/passwd", digest, a);
         }),
         "after.files.../../etc/passwd: not the name of an override file"},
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
             // Copied first, as Clear destroys the boards in the array.
             rapidjson::Value first(boards[0], a), second(boards[1], a);
             boards.Clear();
             for (rapidjson::Value* board : {&first, &second, &first}) {
                 rapidjson::Value copy(*board, a);
                 // Gives the three boards 3, 2 and 1 PCs as the array grows. Falling counts keep
                 // the order by PCs intact, so the repeated board is found as a repeat and not as
                 // one out of order.
                 copy["pcs"] = 3 - boards.Size();
                 // Without transitions a board's moves cannot exceed its new, smaller count of
                 // PCs, which would be refused for another reason.
                 copy["transitions"]["dx9"].Clear();
                 copy["transitions"]["dx11"].Clear();
                 boards.PushBack(copy, a);
             }
         }),
         "movedBoards[2]: a board given twice"},
        {InJson([](R r, A a) {
             rapidjson::Value move(rapidjson::kObjectType);
             // 10 to 9 is the greatest pair by from and then to, so added at the end it keeps such
             // an order. 100000 PCs are far more than a shard of 100 lines can have on one board.
             move.AddMember("from", 10, a).AddMember("to", 9, a).AddMember("pcs", 100000, a);
             r["movedBoards"][0]["transitions"]["dx9"].PushBack(move, a);
         }),
         "movedBoards[0].transitions.dx9: moves "},
        {InJson([](R r, A) { r["movedBoards"][0]["pcs"] = r["movedBoards"][0]["pcs"].GetUint() + 1; }),
         "movedBoards: counts "},
        {InJson([](R r, A) {
             // A moved board has moves in at least one tier, so when dx9 is empty dx11 is not;
             // PopBack must not be called on an empty array.
             rapidjson::Value& moves = r["movedBoards"][0]["transitions"];
             (moves["dx9"].Empty() ? moves["dx11"] : moves["dx9"]).PopBack();
         }),
         "movedBoards: their transitions do not add up to the report's"},
        {InJson([](R r, A a) {
             r["movedBoards"].Clear();
             // One entry more than the bound, and plain zeros instead of boards: the number of
             // entries has to be refused before the first of them is read, or the message would be
             // about an entry.
             for (size_t i = 0; i <= kMaxBoards; ++i) r["movedBoards"].PushBack(0, a);
         }),
         "movedBoards: more boards than a report holds (20000)"},
        // Every graded board's PCs, which a moved board's share is of.
        {InJson([](R r, A) { r["gradedBoards"][0]["pcs"] = 0; }), "gradedBoards[0].pcs: no PCs"},
        {InJson([](R r, A a) { r["gradedBoards"][1].AddMember("name", "", a); }),
         "gradedBoards[1].name: not a field of a report"},
        {InJson([](R r, A a) { r["gradedBoards"][2]["device"].SetString("0x5E3", a); }), "gradedBoards[2].device: not an ID"},
        {InJson([](R r, A) { r["gradedBoards"][0].Swap(r["gradedBoards"][1]); }),
         "gradedBoards[1]: not after the board before it (by ID)"},
        {InJson([](R r, A) { r["gradedBoards"][0]["pcs"] = r["gradedBoards"][0]["pcs"].GetUint() + 1; }),
         "gradedBoards: counts " + std::to_string(std::stoul(pcs) + 1) + " PCs, not the report's " + pcs},
        {InJson([](R r, A a) {
             r["gradedBoards"].Clear();
             // As with the moved boards above, the zeros show that the length is checked before
             // the entries.
             for (size_t i = 0; i <= kMaxBoards; ++i) r["gradedBoards"].PushBack(0, a);
         }),
         "gradedBoards: more boards than a report holds (20000)"},
        // A moved board with more moved PCs than gradedBoards gives it, the PCs all counted.
        {InJson([](R r, A) {
             rapidjson::Value& moved = r["movedBoards"][0];
             rapidjson::Value& graded = r["gradedBoards"];
             for (rapidjson::SizeType i = 0; i < graded.Size(); ++i) {
                 if (graded[i]["vendor"] != moved["vendor"] || graded[i]["device"] != moved["device"]) continue;
                 // With 5 moved and 8 graded PCs the board keeps 4 graded ones and the 4 taken
                 // away go to another board. The sum stays the report's total, so only the
                 // comparison of this board's two counts can fail. It takes a board with at least
                 // 2 moved PCs, as 0 graded ones would be refused by themselves.
                 unsigned fewer = moved["pcs"].GetUint() - 1, taken = graded[i]["pcs"].GetUint() - fewer;
                 graded[i]["pcs"] = fewer;
                 // Any board but this one will do: the second when this is the first, otherwise
                 // the first.
                 rapidjson::Value& other = graded[i == 0 ? 1 : 0];
                 other["pcs"] = other["pcs"].GetUint() + taken;
             }
         }),
         "movedBoards[0].pcs: more than the "},
    };
    std::string file = Folder("damaged.json").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        // After a good report and a blank line, the damaged one is the file's third line.
        WriteAll(file, good + "\n" + c.Damage(good) + "\n");
        // The same length as the report's own list; the default of merge is longer and would be
        // refused for that.
        Outcome merged = Fleet("merge --list 2 " + Quoted(file));
        EXPECT_EQ(merged.ExitCode, 2);
        EXPECT_EQ(merged.Out, "");
        std::string expected = "vorn-fleet: " + file + ":3: " + c.Error;
        EXPECT_EQ(merged.Err.substr(0, expected.size()), expected) << merged.Err;
    }
}

// Standard output, the page and the CSV are each sent to where they cannot be written. On Linux
// each write to /dev/full fails as if the disk were full, which can show as late as the flush at
// the end.
TEST_F(FleetMerge, AReportThatCannotBeWrittenFailsTheMerge) {
    std::string report = Quoted(Report("a.json", Quoted(Shard("pcs.jsonl", 0, 50))));
    const struct {
        std::string Arguments;
        std::string Error;
    } cases[] = {
        {report + " >/dev/full", "vorn-fleet: cannot write the report: No space left on device\n"},
        {"--json " + report + " >/dev/full", "vorn-fleet: cannot write the report: No space left on device\n"},
        {"--html /dev/full " + report + " >/dev/null", "vorn-fleet: /dev/full: cannot be written\n"},
        {"--csv /dev/full " + report + " >/dev/null", "vorn-fleet: /dev/full: cannot be written\n"},
        {"--csv - " + report + " >/dev/full", "vorn-fleet: cannot write the report: No space left on device\n"},
        {"--html " + Quoted(Folder("none/missing/page.html")) + " " + report + " >/dev/null",
         "vorn-fleet: " + Folder("none/missing/page.html").string() + ": cannot be written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        // The braces keep a case's own redirection of standard output with the program, in one
        // group. Standard error is not redirected by the cases, so the message can still be
        // compared.
        Outcome merged = Shell("{ " + Quoted(VORN_FLEET_PROGRAM) + " merge " + c.Arguments + "; }");
        EXPECT_EQ(merged.ExitCode, 2);
        EXPECT_EQ(merged.Err, c.Error);
    }
}

// Reports each within a line's bytes and values still hold no more of a PC than compare writes,
// and merge keeps no more of the PCs it lists than one report holds: twenty reports run in 1 GiB
// of memory (the sanitizers' build stopped past it), and none merges into a report that cannot
// be merged again.
TEST_F(FleetMerge, WhatMergeKeepsIsBoundedWhateverTheReportsHold) {
    std::string shard = Shard("pcs.jsonl", 0, 300);
    // Between 30 and 59 moved PCs, all listed as the list allows 100. With ids of 1 MiB each, one
    // such report stays below the 64 MiB of a line, and three of them, at least 90 PCs, are past
    // the 64 MiB merge keeps before 100 PCs are listed.
    rapidjson::Document report = ParseJson(ReadAll(Report("report.json", "--list 100 " + Quoted(shard))));
    ASSERT_GE(report["movedPcs"].Size(), 30u);
    ASSERT_LT(report["moved"].GetUint(), 60u);
    // 1 << 20 KiB is 1 GiB. Linux gives ru_maxrss in KiB, while the sanitizer's option takes MiB,
    // hence the shift by 10 to 1024.
    const long kMostKiB = 1 << 20;
    // Adds the limit to the options already in the environment; the double quotes let the shell
    // expand them. A build without the sanitizers ignores the variable, and the check of ru_maxrss
    // at the end of the test covers it.
    const std::string bounded = "ASAN_OPTIONS=\"$ASAN_OPTIONS:hard_rss_limit_mb=" + std::to_string(kMostKiB >> 10) +
                                "\" " + Quoted(VORN_FLEET_PROGRAM) + " merge";
    auto Twenty = [](const std::string& file) {
        std::string files;
        for (int i = 0; i < 20; ++i) files += " " + Quoted(file);
        return files;
    };

    // The report of a shard whose one moved PC has as many lines as the values of a report allow.
    std::string id = "\"id\":\"" + std::string(report["movedPcs"][0]["id"].GetString()) + "\"";
    // Finds the population line of the first moved PC by its id. The closing quote is part of the
    // text searched for, so that an id which only begins the same does not match.
    size_t moved = 0;
    while (moved < pcs_.size() && pcs_[moved].find(id) == std::string::npos) ++moved;
    rapidjson::Document many = ParseJson(ReadAll(Report("one.json", Quoted(Shard("one.jsonl", moved, moved + 1)))));
    ASSERT_EQ(many["moved"].GetUint(), 1u);
    many["movedPcs"][0]["lines"].Clear();
    // With its only moved PC's lines cleared, the report has one empty "lines" list to put the
    // long one into. The text is replaced directly rather than adding each value to the document.
    std::string text = Written(many), at = "\"lines\":[]";
    std::string lines = "\"lines\":[\"\"";
    // Leaves room for the report's other values, so that the bound on values does not refuse the
    // line and the bound on a PC's lines has to.
    const size_t count = kMaxReportValues - 10000;
    // Starts at 1 because the text already holds the first empty line; the list ends up with
    // exactly `count` of them.
    for (size_t i = 1; i < count; ++i) lines += ",\"\"";
    text.replace(text.find(at), at.size(), lines + "]");
    WriteAll(Folder("many.json"), text);
    Outcome manyLines = Shell(bounded + Twenty(Folder("many.json").string()));
    EXPECT_EQ(manyLines.ExitCode, 2);
    EXPECT_EQ(manyLines.Err, "vorn-fleet: " + Folder("many.json").string() + ":1: movedPcs[0].lines: " +
                                 std::to_string(count) + " lines, more than compare writes of a PC (1000)\n");

    // Moved PCs with ids of 1 MiB, which compare writes, past 64 MiB in all.
    for (auto& pc : report["movedPcs"].GetArray()) {
        std::string id = pc["id"].GetString() + std::string(1u << 20, 'x');
        pc["id"].SetString(id.data(), (rapidjson::SizeType)id.size(), report.GetAllocator());
    }
    WriteAll(Folder("long-ids.json"), Written(report));
    Outcome longIds = Shell(bounded + " --list 100" + Twenty(Folder("long-ids.json").string()));
    EXPECT_EQ(longIds.ExitCode, 2);
    // At which PC the 64 MiB are passed depends on how many one report lists, so the index is left
    // out and the text on both sides of it is checked.
    std::string expected = "vorn-fleet: " + Folder("long-ids.json").string() + ":1: movedPcs[";
    EXPECT_EQ(longIds.Err.substr(0, expected.size()), expected) << longIds.Err;
    EXPECT_NE(longIds.Err.find("]: the PCs listed up to it take more than merge keeps (64 MiB); a shorter merge --list "
                               "keeps fewer\n"),
              std::string::npos)
        << longIds.Err;
    // The same report alone stays within what merge keeps: it is the sum over the reports that is
    // refused, not the long ids.
    EXPECT_EQ(Shell(bounded + " --list 100 --json " + Quoted(Folder("long-ids.json").string())).ExitCode, 0);
    struct rusage usage;
    // For child processes ru_maxrss is the largest one's memory and not their sum, so one call at
    // the end covers every run above. It counts only children that have been waited for.
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, kMostKiB);
}

// An id read from a report is UTF-8 as it was written: an escaped pair of surrogates is one
// character, and the merged report merges again; a lone surrogate is no character.
TEST_F(FleetMerge, AnIdOfEscapedSurrogatesMergesAgainOrIsRefused) {
    std::string report = ReadAll(Report("report.json", Quoted(Shard("pcs.jsonl", 0, 100))));
    std::string at = "\"movedPcs\":[{\"id\":\"";
    // Needs at least one listed moved PC, since the escape goes right at the start of the first
    // one's id.
    ASSERT_NE(report.find(at), std::string::npos);
    for (const std::string escaped : {"\\ud800\\udc00", "\\udc00"}) {
        SCOPED_TRACE(escaped);
        std::string changed = report;
        changed.insert(changed.find(at) + at.size(), escaped);
        WriteAll(Folder("changed.json"), changed);
        Outcome merged = Fleet("merge --json " + Quoted(Folder("changed.json").string()));
        if (escaped == "\\udc00") {
            EXPECT_EQ(merged.ExitCode, 2);
            EXPECT_EQ(merged.Err, "vorn-fleet: " + Folder("changed.json").string() +
                                      ":1: movedPcs[0].id: not UTF-8 (a lone surrogate?)\n");
            continue;
        }
        ASSERT_EQ(merged.ExitCode, 0) << merged.Err;
        EXPECT_NE(merged.Out.find(at + "\xF0\x90\x80\x80"), std::string::npos);
        WriteAll(Folder("merged.json"), merged.Out);
        // A merge of one report changes nothing, not even the number of shards, so the second
        // merge must give the same bytes. It would not if the id had been written in a form merge
        // cannot read back.
        EXPECT_EQ(Fleet("merge --json " + Quoted(Folder("merged.json").string())).Out, merged.Out);
    }
}

// On a population like the players', thousands of boards with shares falling steeply, most
// boards are in some shards only and most moved boards have PCs that did not move: the merged
// report, CSV and page are those of compare over the whole, each board's PCs and share moved
// among them.
TEST_F(FleetMerge, ShardsOfAPopulationOnThousandsOfBoardsAddUpToTheWhole) {
    // Makes 12000 PCs, cut below into three shards of 4000.
    Outcome population = Shell(Quoted(VORN_POPULATION_PROGRAM) + " --boards /usr/share/misc/pci.ids 12000 7");
    ASSERT_EQ(population.ExitCode, 0) << population.Err;
    // Takes the place of the fixture's 600 lines, as Shard cuts from pcs_.
    pcs_ = Lines(population.Out);
    std::vector<std::string> shards;
    for (size_t i = 0; i < 3; ++i)
        shards.push_back(Report("shard" + std::to_string(i) + ".json",
                                Quoted(Shard("shard" + std::to_string(i) + ".jsonl", i * 4000, (i + 1) * 4000))));
    WriteAll(Folder("all.jsonl"), population.Out);
    std::string outputs = " --html " + Quoted(Folder("PAGE.html")) + " --csv " + Quoted(Folder("PAGE.csv"));
    // Fills the name into both output paths, so that "whole" gives whole.html and whole.csv. The
    // loop ends because the names put in do not contain PAGE themselves; 4 is its length.
    auto named = [&](const char* name) {
        std::string named = outputs;
        for (size_t at; (at = named.find("PAGE")) != std::string::npos;) named.replace(at, 4, name);
        return named;
    };
    Outcome whole = Fleet("compare --json" + Sets() + named("whole") + " " + Quoted(Folder("all.jsonl")));
    Outcome merged = Fleet("merge --json" + named("merged") + " " + Join(shards));
    // Exit code 0 here, since this population has no line that is refused.
    ASSERT_EQ(whole.ExitCode, 0) << whole.Err;
    ASSERT_EQ(merged.ExitCode, 0) << merged.Err;

    rapidjson::Document report = ParseJson(whole.Out);
    // Without this many boards the shards would share nearly all of them, and boards that only
    // some shards have would hardly be tested.
    ASSERT_GE(report["gradedBoards"].Size(), 1500u);
    ASSERT_GE(report["movedBoards"].Size(), 100u);
    EXPECT_EQ(WithoutRefusedList(merged.Out), WithoutRefusedList(whole.Out));
    ExpectCsvOfComparison(ReadAll(Folder("whole.csv")), report);
    EXPECT_EQ(ReadAll(Folder("merged.csv")), ReadAll(Folder("whole.csv")));
    EXPECT_EQ(PageWithoutRefusedList(ReadAll(Folder("merged.html"))), PageWithoutRefusedList(ReadAll(Folder("whole.html"))));
}

// A board's name in the whole is the one the first shard gives it, whatever the later ones say.
TEST(MergedBoards, KeepTheNameOfTheFirstShard) {
    // Starts empty and takes in one shard after another, so the first shard fills it and the later
    // ones meet a board that is already there.
    Comparison whole;
    std::string why;
    for (const char* name : {"GM204 [GeForce GTX 970]", "GM204", ""}) {
        Comparison shard;
        Levels before, after;
        before.Return = after.Return = 3;
        // DX9 level 5 before and 6 after makes the PC a moved one, which is what puts its board
        // into MovedBoards. With equal levels the map would be empty and begin() below could not
        // be used.
        before.Dx9 = 5, after.Dx9 = 6;
        ASSERT_TRUE(CountPc(shard, before, after, BoardKey{0x10DE, 0x13C2}));
        shard.MovedBoards.begin()->second.Name = name;
        ASSERT_TRUE(AddComparison(whole, shard, &why)) << why;
    }
    // All three shards use the same key, so their boards fall together into one with 3 PCs,
    // whatever the names. The last shard's empty name must not wipe the first one either.
    ASSERT_EQ(whole.MovedBoards.size(), 1u);
    EXPECT_EQ(whole.MovedBoards.begin()->second.Name, "GM204 [GeForce GTX 970]");
    EXPECT_EQ(whole.MovedBoards.begin()->second.Pcs, 3u);
}

// Counts that would pass 32 bits in all are refused, not wrapped.
TEST_F(FleetMerge, CountsPastWhatAReportHoldsAreRefused) {
    WriteAll(Folder("empty.jsonl"), "");
    // The report of an empty population has every field and only zeros, so a full one can be made
    // from it by replacing text.
    std::string report = ReadAll(Report("empty.json", Quoted(Folder("empty.jsonl").string())));
    ASSERT_NE(report.find("\"pcs\":0,"), std::string::npos) << report;
    // 4294967295 is the largest 32-bit count. The first match is the report's own total, and 8 is
    // the length of the text replaced.
    report.replace(report.find("\"pcs\":0,"), 8, "\"pcs\":4294967295,");
    // Puts all the PCs at 0 in each distribution, before and after, so that each adds up to the
    // new total and nothing has moved. The loop ends because the text put in no longer matches.
    for (size_t at; (at = report.find("{\"0\":0,")) != std::string::npos;) report.replace(at, 7, "{\"0\":4294967295,");
    ASSERT_NE(report.find("\"gradedBoards\":[]"), std::string::npos) << report;
    // The graded boards must add up to the total too, so one board gets all the PCs.
    report.replace(report.find("\"gradedBoards\":[]"), 17,
                   "\"gradedBoards\":[{\"vendor\":\"0x10de\",\"device\":\"0x13c2\",\"pcs\":4294967295}]");
    WriteAll(Folder("full.json"), report);
    Outcome one = Fleet("merge --json " + Quoted(Folder("full.json")));
    EXPECT_EQ(one.ExitCode, 0) << one.Err;
    // The largest count itself is allowed and comes back unchanged, which also shows that the
    // report made here breaks no other rule.
    EXPECT_EQ(one.Out, report);
    // Twice the count is 8589934590; cut to 32 bits it would be 4294967294, which looks like a
    // valid total. The refusal must come from the addition, as each report is good by itself.
    Outcome two = Fleet("merge " + Quoted(Folder("full.json")) + " " + Quoted(Folder("full.json")));
    EXPECT_EQ(two.ExitCode, 2);
    EXPECT_EQ(two.Err, "vorn-fleet: " + Folder("full.json").string() + ":1: more PCs in all than a report can count\n");
}

}  // namespace
