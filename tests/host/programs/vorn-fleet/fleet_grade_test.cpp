// vorn-fleet grade as a data platform runs it: its levels are vorn-sim's, refused PCs are
// reported and the rest graded, and the number of workers changes nothing.
#include <map>
#include <regex>

#include "fleet_runner.h"
#include "json_lines.h"
#include "ini_profile.h"

namespace {

using namespace fleet_test;

// What one run of vorn-sim says of a PC. Return stays -1 until a result line is parsed; the
// pattern takes a single digit there, so -1 can't come from a real line and marks output that had
// none.
struct SimLevels {
    int Return = -1;
    unsigned Dx9 = 0, Dx11 = 0;
    // The line as printed, without its newline; empty when nothing matched.
    std::string ResultLine;
};

// Finds the result line at the end of vorn-sim's output and takes the numbers from it: "VornLV
// returned 3: DX9C level 10, DX11 level 3" gives Return 3, Dx9 10 and Dx11 3. Output without such
// a line returns the defaults and fails no check here; the caller's comparison does that, through
// Return -1.
SimLevels ParseResultLine(const std::string& output) {
    SimLevels levels;
    std::smatch match;
    // Static, so the pattern is compiled once and not again for each PC of a population.
    static const std::regex line("VornLV returned (\\d): DX9C level (\\d+), DX11 level (\\d+)\n$");
    if (!std::regex_search(output, match, line)) return levels;
    levels.Return = std::stoi(match[1]);
    levels.Dx9 = (unsigned)std::stoul(match[2]);
    levels.Dx11 = (unsigned)std::stoul(match[3]);
    // The match includes the newline, which is cut here; tests that compare whole text add it
    // back.
    levels.ResultLine = match[0].str().substr(0, match[0].length() - 1);
    return levels;
}

// Checks one line of grade's output against vorn-sim's levels for the same PC, then against the
// scores in that line. The ASSERT leaves only this function, so a caller's loop goes on to the
// next PC; `what` tells in the message which PC failed.
void ExpectSameLevels(const rapidjson::Value& line, const SimLevels& sim, const std::string& what) {
    // Must come first: rapidjson's operator[] needs the member to exist, so a line without levels
    // has to stop here.
    ASSERT_TRUE(line.IsObject() && line.HasMember("return")) << what;
    EXPECT_EQ(line["return"].GetInt(), sim.Return) << what;
    EXPECT_EQ(line["dx9"].GetUint(), sim.Dx9) << what;
    EXPECT_EQ(line["dx11"].GetUint(), sim.Dx11) << what;
    // Each level is the smaller of the scores of its tier, as the line shows them.
    const rapidjson::Value& scores = line["scores"];
    EXPECT_EQ(std::min(scores["dx9Graphics"].GetUint(), scores["dx9System"].GetUint()), sim.Dx9) << what;
    // A line may lack the DX11 graphics score, but only when the call returned something other
    // than 3. The DX11 level is then compared with vorn-sim's alone.
    if (scores.HasMember("dx11Graphics"))
        EXPECT_EQ(std::min(scores["dx11Graphics"].GetUint(), scores["dx11System"].GetUint()), sim.Dx11) << what;
    else
        EXPECT_NE(sim.Return, 3) << what;
}

class FleetGrade : public FleetTest {
protected:
    // Grades one INI profile with vorn-sim against the same kind of override folder that grade
    // takes. It returns a value, so it can't use ASSERT: after a failed run it still parses the
    // output, and the caller sees Return -1 if there is no result line.
    SimLevels Sim(const std::string& profile, const std::string& folder) const {
        Outcome run = Shell(Quoted(VORN_SIM_PROGRAM) + " " + Quoted(profile) + " --dir " + Quoted(folder));
        EXPECT_EQ(run.ExitCode, 0) << profile << ": " << run.Err;
        return ParseResultLine(run.Out);
    }
};

// The checkout's example override sets (examples/overrides/) move the examples their comments name, as
// the documentation says, and no other: the defaults move none.
TEST_F(FleetGrade, TheExampleOverrideSetsMoveOnlyTheExamplesTheyName) {
    const std::string examples = std::string(VORN_SOURCE_DIR) + "/examples/pcs";
    // The baseline for each set below: the same examples graded with the folder "none".
    Outcome without = Fleet("grade --dir " + Quoted(Folder("none")) + " " + Quoted(examples));
    ASSERT_EQ(without.ExitCode, 0) << without.Err;
    struct Case {
        const char* Set;
        std::map<std::string, std::string> Moved;  // example -> "return dx9 dx11" with the set
    };
    // An example that a set's map doesn't name must keep its levels, so the empty map of
    // "defaults" means that nothing may move. "3 10 3" is return 3, DX9 level 10, DX11 level 3.
    const Case cases[] = {
        {"defaults", {}},
        {"legacy-gtx285", {{"gtx285-core2-q9550-win7-64.ini", "3 7 0"}}},
        {"lower-8gb-cap", {{"rx580-8gb-i5-6600k-win10-64.ini", "3 10 3"}}},
    };
    for (const Case& c : cases) {
        const std::string folder = std::string(VORN_SOURCE_DIR) + "/examples/overrides/" + c.Set;
        Outcome with = Fleet("grade --dir " + Quoted(folder) + " " + Quoted(examples));
        EXPECT_EQ(with.ExitCode, 0) << c.Set << ": " << with.Err;
        // Stricter than the exit code: a shipped set may not cause even a message on standard
        // error.
        EXPECT_EQ(with.Err, "") << c.Set;
        std::vector<std::string> before = Lines(without.Out), after = Lines(with.Out);
        // The loop below pairs lines by position, so both runs must have given the same number of
        // them.
        ASSERT_EQ(after.size(), before.size()) << c.Set;
        std::map<std::string, std::string> moved;
        for (size_t i = 0; i < after.size(); ++i) {
            rapidjson::Document b = ParseJson(before[i]), a = ParseJson(after[i]);
            std::string levels = std::to_string(a["return"].GetInt()) + " " + std::to_string(a["dx9"].GetUint()) + " " +
                                 std::to_string(a["dx11"].GetUint());
            std::string was = std::to_string(b["return"].GetInt()) + " " + std::to_string(b["dx9"].GetUint()) + " " +
                              std::to_string(b["dx11"].GetUint());
            // The id of an example is its path; only the file name is kept, so that the key
            // matches the table wherever the checkout lies.
            if (levels != was) moved[fs::path(a["id"].GetString()).filename().string()] = levels;
        }
        // Comparing whole maps catches both an expected move that didn't happen and a move of an
        // example that isn't named.
        EXPECT_EQ(moved, c.Moved) << c.Set;
    }
}

TEST_F(FleetGrade, EveryExampleGradesAsVornSimGradesItAndAsItsPinnedResult) {
    std::vector<std::string> examples = Examples();
    // Without a lower bound, an empty list of examples would pass the loop below without checking
    // anything.
    ASSERT_GE(examples.size(), 10u);
    Outcome fleet = Fleet("grade --dir " + Quoted(Folder("none")) + " " + std::string(VORN_SOURCE_DIR) + "/examples/pcs");
    ASSERT_EQ(fleet.ExitCode, 0) << fleet.Err;
    std::vector<std::string> lines = Lines(fleet.Out);
    ASSERT_EQ(lines.size(), examples.size());
    // Line i must belong to example i: grade has to list the folder in the order of Examples(),
    // which the id check confirms before the levels are compared.
    for (size_t i = 0; i < examples.size(); ++i) {
        rapidjson::Document line = ParseJson(lines[i]);
        EXPECT_EQ(std::string(line["id"].GetString()), examples[i]);
        SimLevels sim = Sim(examples[i], Folder("none").string());
        ExpectSameLevels(line, sim, examples[i]);
        // Swaps the four characters of ".ini" for ".result", so x.ini is checked against x.result
        // beside it.
        std::string pinnedFile = examples[i].substr(0, examples[i].size() - 4) + ".result";
        EXPECT_EQ(ReadAll(pinnedFile), sim.ResultLine + "\n") << pinnedFile;
    }
}

TEST_F(FleetGrade, AGeneratedPopulationGradesAsVornSimGradesEachPc) {
    // An override file that touches every kind of board, so that the held files are used.
    fs::create_directory(Folder("overrides"));
    WriteAll(Folder("overrides") / "evalPerformance.ini",
             "[legacyNV]\n05e3=1\n0605=1\n[10de]\n1380=5\n[1002]\n6738=8\n[8086]\n0416=6\n");
    WriteAll(Folder("overrides") / "Tolkgameset.ini", "[BV]\n8gmax=6\n");
    Outcome population = Shell(Quoted(VORN_POPULATION_PROGRAM) + " 150 11 " + Join(Examples()));
    ASSERT_EQ(population.ExitCode, 0) << population.Err;
    WriteAll(Folder("population.jsonl"), population.Out);
    // Three workers share the input, yet the lines must come out in input order, since line i is
    // compared with PC i below.
    Outcome fleet = Fleet("grade --jobs 3 --dir " + Quoted(Folder("overrides")) + " " + Quoted(Folder("population.jsonl")));
    ASSERT_EQ(fleet.ExitCode, 0) << fleet.Err;
    std::vector<std::string> pcs = Lines(population.Out), lines = Lines(fleet.Out);
    ASSERT_EQ(lines.size(), 150u);
    std::map<int, int> returns;
    for (size_t i = 0; i < pcs.size(); ++i) {
        // Line numbers count from 1, the index from 0.
        PcReading pc = ParseJsonLine("population.jsonl", (unsigned)i + 1, pcs[i]);
        ASSERT_TRUE(pc.Ok) << DescribeProfileError(pc.Error);
        // vorn-sim is given an INI profile here, so each JSON PC is read and written back as one.
        // The same file is overwritten on each pass, so it has to be written before Sim runs.
        fs::path profile = Folder("pc.ini");
        WriteAll(profile, WriteIniProfile(pc.Machine));
        rapidjson::Document line = ParseJson(lines[i]);
        EXPECT_EQ(std::string(line["id"].GetString()), pc.Id);
        ExpectSameLevels(line, Sim(profile.string(), Folder("overrides").string()), pc.Id);
        ++returns[line["return"].GetInt()];
    }
    // The population reaches every path of the call.
    EXPECT_GT(returns[0], 0);
    EXPECT_GT(returns[1], 0);
    EXPECT_GT(returns[3], 0);
}

TEST_F(FleetGrade, RefusedPcsAreReportedAndTheRestGraded) {
    // DeviceId is given as a decimal number here: 1042 is 0x0412, hence the board 8086:0412
    // expected in the output. VendorId is a hexadecimal string, so both notations are covered.
    const std::string good = "{\"id\": \"good-%d\", \"Direct3D9\": {\"VendorId\": \"0x8086\", \"DeviceId\": 1042}}";
    // Fills the number into the template. The result has no newline; the code that builds the
    // input adds it.
    auto Good = [&](int n) {
        std::string line = good;
        line.replace(line.find("%d"), 2, std::to_string(n));
        return line;
    };
    // Each line breaks one rule of the input. 65536 is one more than 16 bits hold, "vorndorid"
    // style repeats are covered by a key that differs from the first only in case, and 1100000
    // characters exceed the 1048576 of 1 MiB.
    const struct {
        std::string Line;
        // When empty, only the place is checked, because find("") succeeds in any text.
        std::string Error;  // what the message says after FILE:LINE:
    } bad[] = {
        {"{\"id\": \"broken\", \"Direct3D9\": {\"VendorId\": ", ""},
        {"{\"id\": \"unknown section\", \"Direct3D10\": {}}", "Direct3D10"},
        {"{\"id\": \"unknown key\", \"Direct3D9\": {\"Vendor\": 1}}", "Vendor"},
        {"{\"id\": \"out of range\", \"Direct3D9\": {\"VendorId\": 65536}}", "VendorId"},
        {"{\"id\": \"twice\", \"Direct3D9\": {\"VendorId\": 1, \"vendorid\": 2}}", "vendorid"},
        {std::string("{\"id\": \"nul\", \"Direct3D9\": {\"Vendor\\u0000Id\": 1}}"), ""},
        {"{\"id\": \"too long\", \"Processor\": {\"NameString\": \"" + std::string(1100000, 'x') + "\"}}",
         "longer than 1 MiB"},
        {"[1, 2]", ""},
    };
    std::string input = Good(1) + "\n";
    for (const auto& b : bad) input += b.Line + "\n" + Good(2) + "\n";
    WriteAll(Folder("pcs.jsonl"), input);

    Outcome fleet = Fleet("grade --dir " + Quoted(Folder("none")) + " " + Quoted(Folder("pcs.jsonl")) + " " +
                      Quoted(Folder("missing.ini")));
    EXPECT_EQ(fleet.ExitCode, 1);
    std::vector<std::string> lines = Lines(fleet.Out), errors = Lines(fleet.Err);
    // One line for the first good PC, two for each pair and one for the missing file: 1 + 2 * 8 +
    // 1 = 18. A refused PC thus keeps its place in the output.
    ASSERT_EQ(lines.size(), 1 + 2 * std::size(bad) + 1);
    EXPECT_NE(lines[0].find("\"id\":\"good-1\",\"board\":\"8086:0412\",\"return\":3"), std::string::npos) << lines[0];
    for (size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(bad[i].Line.substr(0, 60));
        std::string where = Folder("pcs.jsonl").string() + ":" + std::to_string(2 + 2 * i) + ": ";
        rapidjson::Document refused = ParseJson(lines[1 + 2 * i]);
        ASSERT_TRUE(refused.HasMember("error"));
        std::string error = refused["error"].GetString();
        EXPECT_EQ(error.compare(0, where.size(), where), 0) << error;
        EXPECT_NE(error.find(bad[i].Error), std::string::npos) << error;
        ASSERT_GT(errors.size(), i);
        // Standard error repeats the message of the JSON line word for word, and in input order.
        EXPECT_EQ(errors[i], error);
        EXPECT_NE(lines[2 + 2 * i].find("\"id\":\"good-2\",\"board\":\"8086:0412\",\"return\":3"), std::string::npos);
    }
    EXPECT_NE(lines.back().find("missing.ini"), std::string::npos);
    // The eight bad lines and the missing file.
    EXPECT_NE(fleet.Err.find("9 PCs refused"), std::string::npos) << fleet.Err;
}

TEST_F(FleetGrade, WorkersStandardInputAndCommentaryChangeNothingButWhatIsAsked) {
    Outcome population = Shell(Quoted(VORN_POPULATION_PROGRAM) + " 60 3 " + Join(Examples()));
    ASSERT_EQ(population.ExitCode, 0);
    WriteAll(Folder("pcs.jsonl"), population.Out);
    std::string grade = "grade --commentary --dir " + Quoted(Folder("none")) + " ";
    Outcome alone = Fleet(grade + "--jobs 1 " + Quoted(Folder("pcs.jsonl")));
    Outcome many = Fleet(grade + "--jobs 4 " + Quoted(Folder("pcs.jsonl")));
    // The same PCs through standard input, named by "-". The output must equal that of the file,
    // so nothing in it may depend on where the PCs came from.
    Outcome piped = Fleet(grade + "--jobs 2 -", population.Out);
    ASSERT_EQ(alone.ExitCode, 0) << alone.Err;
    EXPECT_EQ(many.Out, alone.Out);
    EXPECT_EQ(piped.Out, alone.Out);
    EXPECT_EQ(Lines(alone.Out).size(), 60u);

    // The commentary is the library's own, as vorn-sim prints it in UTF-8.
    PcReading pc = ParseJsonLine("pcs.jsonl", 1, Lines(population.Out)[0]);
    ASSERT_TRUE(pc.Ok);
    WriteAll(Folder("pc.ini"), WriteIniProfile(pc.Machine));
    Outcome sim = Shell(Quoted(VORN_SIM_PROGRAM) + " " + Quoted(Folder("pc.ini").string()) + " --utf8 --dir " +
                    Quoted(Folder("none").string()));
    rapidjson::Document first = ParseJson(Lines(alone.Out)[0]);
    std::string commentary = first["commentary"].GetString();
    // vorn-sim prints the commentary and then the result line, so the two joined must be its
    // entire output, byte for byte.
    EXPECT_EQ(commentary + ParseResultLine(sim.Out).ResultLine + "\n", sim.Out);
}

// The route of each tier says whether the board's own entry was in the file: an entry equal to the
// default is the operator's, a key without a number is not.
TEST_F(FleetGrade, RoutesTellTheBoardsEntryFromItsDefault) {
    // The device id is in upper case here, while the cases write the key as 68b8 and 68B8: both
    // must find the board's entry.
    const std::string pc =
        "{\"id\":\"amd\",\"Direct3D9\":{\"VendorId\":\"0x1002\",\"DeviceId\":\"0x68B8\"},"
        "\"DirectDraw\":{\"LocalVideoMemoryBytes\":1073741824},"
        "\"Windows\":{\"CurrentMajorVersionNumber\":10,\"CurrentMinorVersionNumber\":0}}\n";
    const struct {
        const char* File;  // nullptr: no evalPerformance.ini
        const char* Routes;
    } cases[] = {
        {nullptr, R"({"dx9":{"route":"amd-memory-only","override":"default"},"dx11":{"route":"amd-override","override":"default"}})"},
        {"[1002]\n68b8=4\n", R"({"dx9":{"route":"amd-memory-only","override":4},"dx11":{"route":"amd-override","override":4}})"},
        {"[1002]\n68b8=\n", R"({"dx9":{"route":"amd-memory-only","override":"default"},"dx11":{"route":"amd-override","override":"default"}})"},
        {"[1002]\n68B8 = 0x9\n", R"({"dx9":{"route":"amd-memory-only","override":9},"dx11":{"route":"amd-override","override":9}})"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty folder, so that no file of the case before is read; the
        // nullptr case needs the folder to exist without the file.
        fs::remove_all(Folder("set"));
        fs::create_directory(Folder("set"));
        if (c.File != nullptr) WriteAll(Folder("set") / "evalPerformance.ini", c.File);
        Outcome run = Fleet("grade --dir " + Quoted(Folder("set")) + " -", pc);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        std::string line = Lines(run.Out).at(0);
        size_t at = line.find("\"routes\":");
        ASSERT_NE(at, std::string::npos) << line;
        // Skips the 9 characters of "routes": with its quotes and colon, and drops the line's
        // closing brace. This works only while routes is the last member of the line.
        EXPECT_EQ(line.substr(at + 9, line.size() - at - 10), c.Routes) << (c.File ? c.File : "no file");
    }
}

TEST_F(FleetGrade, AnOverrideFolderThatIsNotThereGradesNothing) {
    for (const std::string& arguments :
         {"grade --dir " + Quoted(Folder("typo")) + " " + Examples()[0],
          "compare --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("typo")) + " " + Examples()[0]}) {
        Outcome run = Fleet(arguments);
        // Exit code 2 means that nothing was graded, unlike the 1 of a run that refused some PCs.
        // In the compare case one good folder isn't enough to start.
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("typo: not a folder of override files"), std::string::npos) << run.Err;
    }
}

// Each says what is wrong on its first line, then the usage.
TEST_F(FleetGrade, BadArgumentsGradeNothing) {
    struct Case {
        const char* Arguments;
        const char* FirstLine;
    };
    // Numeric options are tried just outside their range, such as 0 and 1025 for 1 to 1024. The
    // folders and inputs are mere words: the complaint expected is about the arguments, not about
    // a folder that can't be found.
    const Case cases[] = {
        {"", "no command: grade, compare, boards, check, merge or serve"},
        {"rate --dir a x", "unknown command rate: grade, compare, boards, check, merge or serve"},
        {"grade", "no INPUT"},
        {"grade --dir", "--dir needs a folder"},
        {"grade examples", "grade needs --dir DIR"},
        {"grade --dir a '' examples", "an empty argument"},
        {"grade --dir a --colour examples", "unknown option --colour"},
        {"compare --before a examples", "compare needs --before DIR and --after DIR"},
        {"grade --dir a --jobs 0 examples", "--jobs takes a whole number from 1 to 1024, not 0"},
        {"grade --dir a --jobs 1025 examples", "--jobs takes a whole number from 1 to 1024, not 1025"},
        {"grade --dir a --html x examples", "--html is no option of grade"},
        {"merge", "no REPORT"},
        {"merge --jobs 2 r.json", "--jobs is no option of merge"},
        {"merge --dir a r.json", "--dir is no option of merge"},
        {"merge --list 100001 r.json", "--list takes a whole number from 0 to 100000, not 100001"},
        {"compare --before a --after b --list", "--list needs a whole number from 0 to 100000"},
        {"boards examples", "boards needs --dir DIR"},
        {"boards --dir a --top 0 examples", "--top takes a whole number from 1 to 20000, not 0"},
        {"boards --dir a --top ten examples", "--top takes a whole number from 1 to 20000, not ten"},
        {"boards --dir a --top", "--top needs a whole number from 1 to 20000"},
        {"boards --dir a --list 5 examples", "--list is no option of boards"},
        {"boards --dir a --pci-ids '' examples", "--pci-ids: an empty file name"},
        {"boards --dir a --json --html - examples", "--json and --html - would both write to standard output"},
        {"grade --dir a --top 5 examples", "--top is no option of grade"},
        {"grade --dir a --english examples", "--english is no option of grade"},
        {"merge --pci-ids pci.ids r.json", "--pci-ids is no option of merge"},
        {"merge --progress r.json", "--progress is no option of merge"},
        {"serve --dir a examples", "serve needs --dir DIR and --edits FOLDER"},
        {"serve --edits b examples", "serve needs --dir DIR and --edits FOLDER"},
        {"serve --dir a --edits b --listen 8080 examples",
         "--listen takes ADDR:PORT (PORT from 0 to 65535; an IPv6 address in brackets), not 8080"},
        {"serve --dir a --edits b --listen 127.0.0.1:65536 examples",
         "--listen takes ADDR:PORT (PORT from 0 to 65535; an IPv6 address in brackets), not 127.0.0.1:65536"},
        {"serve --dir a --edits b --listen ::1:80 examples",
         "--listen takes ADDR:PORT (PORT from 0 to 65535; an IPv6 address in brackets), not ::1:80"},
        {"serve --dir a --edits b --json examples", "--json is no option of serve"},
        {"compare --before a --after b --edits c examples", "--edits is no option of compare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments);
        Outcome run = Fleet(c.Arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), "vorn-fleet: " + std::string(c.FirstLine));
        // The leading newline makes sure that the usage starts a line of its own after the
        // message.
        EXPECT_NE(run.Err.find("\nusage: vorn-fleet grade "), std::string::npos) << run.Err;
    }
}

}  // namespace
