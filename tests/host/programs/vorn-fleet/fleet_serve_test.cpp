// vorn-fleet serve as an operator runs it: the line it starts with, an edit through the API
// saved as files that compare grades as the console said, the door shut to requests without
// the token or from another Host, a kill at any moment survived by the journal, and a clean
// stop on SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "fleet_runner.h"
#include "raw_http.h"
#include "sha256_hex.h"

namespace fleet_test {
namespace {

using test_support::BodyOf;
using test_support::Exchange;
using test_support::StatusLine;

// A running vorn-fleet serve: its printed line read, its standard error in a file.
struct Served {
    pid_t Pid = -1;
    std::string Line;
    int Port = 0;
    std::string Token;
};

class FleetServe : public FleetTest {
protected:
    void TearDown() override {
        for (pid_t pid : started_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Starts serve with `arguments`, and waits for its line (none: Pid is -1 and the run ended).
    Served Start(const std::vector<std::string>& arguments) {
        Served served;
        int out[2];
        if (pipe(out) != 0) return served;
        std::string err = (Folder("") / "serve.err").string();
        pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(errFile, 2);
            close(out[0]);
            std::vector<char*> argv = {(char*)VORN_FLEET_PROGRAM, (char*)"serve"};
            for (const std::string& argument : arguments) argv.push_back((char*)argument.c_str());
            argv.push_back(nullptr);
            execv(VORN_FLEET_PROGRAM, argv.data());
            _exit(127);
        }
        close(out[1]);
        started_.push_back(pid);
        pollfd one = {out[0], POLLIN, 0};
        char c;
        while (poll(&one, 1, 60000) == 1 && read(out[0], &c, 1) == 1 && c != '\n') served.Line += c;
        close(out[0]);
        std::smatch parts;
        std::regex line("Serving http://" + std::regex_replace(address_, std::regex("\\."), "\\.") +
                        ":([0-9]+)/\\?token=([0-9a-f]{32})");
        if (std::regex_match(served.Line, parts, line)) {
            served.Pid = pid;
            served.Port = std::stoi(parts[1]);
            served.Token = parts[2];
        }
        return served;
    }

    std::string Err() const { return ReadAll(Folder("") / "serve.err"); }

    // The exit status of a served run after `signal`.
    int Stop(const Served& served, int signal) {
        kill(served.Pid, signal);
        int status = 0;
        waitpid(served.Pid, &status, 0);
        started_.erase(std::find(started_.begin(), started_.end(), served.Pid));
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    static std::string Ask(const Served& served, const std::string& method, const std::string& path,
                           const std::string& body = "", const std::string& headers = "") {
        std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(served.Port) +
                              "\r\nAuthorization: Bearer " + served.Token + "\r\n" + headers +
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        return Exchange(served.Port, request);
    }

    std::vector<std::string> ServeArguments() const {
        std::vector<std::string> arguments = {"--dir", Base(), "--edits", Edits(), "--jobs", "2", "--no-progress"};
        for (const std::string& example : Examples()) arguments.push_back(example);
        return arguments;
    }

    std::string Base() const { return (fs::path(VORN_SOURCE_DIR) / "examples" / "overrides" / "defaults").string(); }
    std::string Edits() const { return Folder("edits").string(); }

    std::vector<pid_t> started_;
    std::string address_ = "127.0.0.1";  // the address the printed line names
};

TEST_F(FleetServe, AnEditSavedGradesAsTheConsoleSaid) {
    Served served = Start(ServeArguments());
    ASSERT_NE(served.Pid, -1) << served.Line << Err();
    EXPECT_EQ(ParseJson(BodyOf(Ask(served, "GET", "/api/compare?list=0")))["moved"].GetUint(), 0u);

    std::string set = Ask(served, "PUT", "/api/entries/Tolkgameset.ini/BV/8gmax", "{\"value\":\"3\"}", "If-Match: 0\r\n");
    EXPECT_EQ(StatusLine(set), "HTTP/1.1 200 OK") << set;
    EXPECT_EQ(ParseJson(BodyOf(set))["version"].GetUint(), 1u);
    EXPECT_EQ(ParseJson(BodyOf(set))["compare"]["moved"].GetUint(), 1u);
    // The change's answer carries compare's figures of who moved, as the report gives them, and
    // not its every board.
    {
        rapidjson::Document summary = ParseJson(BodyOf(set));
        rapidjson::Document report = ParseJson(BodyOf(Ask(served, "GET", "/api/compare?list=0")));
        for (const char* figure : {"pcs", "refused", "moved", "up", "down"})
            EXPECT_TRUE(summary["compare"][figure] == report[figure]) << figure;
        EXPECT_FALSE(summary["compare"].HasMember("gradedBoards"));
        EXPECT_TRUE(report.HasMember("gradedBoards"));
    }
    std::string stale = Ask(served, "PUT", "/api/entries/Tolkgameset.ini/BV/8gmax", "{\"value\":\"4\"}", "If-Match: 0\r\n");
    EXPECT_EQ(StatusLine(stale), "HTTP/1.1 412 Precondition Failed");
    std::string board = Ask(served, "PUT", "/api/entries/evalPerformance.ini/8086/0416", "{\"value\":\"9\"}");
    EXPECT_EQ(StatusLine(board), "HTTP/1.1 200 OK") << board;

    std::string saved = Ask(served, "POST", "/api/save");
    EXPECT_EQ(StatusLine(saved), "HTTP/1.1 200 OK") << saved;
    rapidjson::Document written = ParseJson(BodyOf(saved));
    ASSERT_TRUE(written["written"].IsArray());
    for (const rapidjson::Value& file : written["written"].GetArray()) {
        std::string path = file["path"].GetString();
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(Edits()));
        EXPECT_EQ(Sha256Hex(ReadAll(path)), file["sha256"].GetString());
    }
    std::string live = BodyOf(Ask(served, "GET", "/api/compare?list=5"));
    Outcome compare = Fleet("compare --before " + Quoted(Base()) + " --after " + Quoted(Edits()) + " --json --list 5 " +
                            Join(Examples()));
    EXPECT_EQ(compare.ExitCode, 0) << compare.Err;
    EXPECT_EQ(live, compare.Out);
    Outcome boards = Fleet("boards --dir " + Quoted(Edits()) + " --json " + Join(Examples()));
    EXPECT_EQ(BodyOf(Ask(served, "GET", "/api/boards")), boards.Out);
    EXPECT_EQ(Stop(served, SIGTERM), 0) << Err();
}

// Refused at the door, over the real server: nothing of it reaches the edits.
TEST_F(FleetServe, RequestsWithoutTheTokenOrFromAnotherHostChangeNothing) {
    Served served = Start(ServeArguments());
    ASSERT_NE(served.Pid, -1) << served.Line << Err();
    std::string port = std::to_string(served.Port);
    const std::string put = "PUT /api/entries/Tolkgameset.ini/BV/8gmax HTTP/1.1\r\nContent-Length: 13\r\n";
    for (const std::string& headers :
         {"Host: 127.0.0.1:" + port + "\r\n", "Host: 127.0.0.1:" + port + "\r\nAuthorization: Bearer " + std::string(32, '0') + "\r\n",
          "Host: rebound.example:" + port + "\r\nAuthorization: Bearer " + served.Token + "\r\n"}) {
        SCOPED_TRACE(headers);
        std::string answer = Exchange(served.Port, put + headers + "\r\n{\"value\":\"3\"}");
        EXPECT_EQ(StatusLine(answer), "HTTP/1.1 403 Forbidden");
    }
    std::string big = Ask(served, "PUT", "/api/entries/Tolkgameset.ini/BV/8gmax", std::string(70000, ' '));
    EXPECT_EQ(StatusLine(big), "HTTP/1.1 413 Payload Too Large");
    EXPECT_EQ(BodyOf(Ask(served, "GET", "/api/edits")), "{\"version\":0,\"edits\":[]}\n");
    EXPECT_EQ(Stop(served, SIGINT), 0) << Err();
}

// Killed between two edits and started again on the same edits folder, the server holds the
// edits it had answered, and a fresh token.
TEST_F(FleetServe, AKilledServerStartsAgainWithItsJournal) {
    Served first = Start(ServeArguments());
    ASSERT_NE(first.Pid, -1) << first.Line << Err();
    EXPECT_EQ(StatusLine(Ask(first, "PUT", "/api/entries/Tolkgameset.ini/BV/8gmax", "{\"value\":\"3\"}")), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusLine(Ask(first, "PUT", "/api/entries/evalPerformance.ini/8086/0416", "{\"value\":\"9\"}")), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusLine(Ask(first, "POST", "/api/undo")), "HTTP/1.1 200 OK");
    std::string edits = BodyOf(Ask(first, "GET", "/api/edits"));
    std::string compare = BodyOf(Ask(first, "GET", "/api/compare?list=5"));
    EXPECT_EQ(Stop(first, SIGKILL), 128 + SIGKILL);

    Served second = Start(ServeArguments());
    ASSERT_NE(second.Pid, -1) << second.Line << Err();
    EXPECT_NE(second.Token, first.Token);
    EXPECT_EQ(BodyOf(Ask(second, "GET", "/api/edits")), edits);
    EXPECT_EQ(BodyOf(Ask(second, "GET", "/api/compare?list=5")), compare);
    EXPECT_EQ(StatusLine(Ask(second, "POST", "/api/redo")), "HTTP/1.1 200 OK");
    EXPECT_EQ(Stop(second, SIGTERM), 0) << Err();
}

// Another address than 127.0.0.1 is served (here another of the loopback's, which no other
// machine reaches, so without the warning ListenWarning gives for the rest); the Host it admits
// is that address or localhost, not 127.0.0.1.
TEST_F(FleetServe, AnotherAddressIsServedAndItsHostAdmitted) {
    std::vector<std::string> arguments = ServeArguments();
    arguments.insert(arguments.begin(), {"--listen", "127.0.0.2:0"});
    address_ = "127.0.0.2";
    Served served = Start(arguments);
    ASSERT_NE(served.Pid, -1) << served.Line << Err();
    EXPECT_EQ(Err(), "");
    std::string request = "GET /api/edits HTTP/1.1\r\nAuthorization: Bearer " + served.Token + "\r\nHost: ";
    for (auto host : {std::make_pair("127.0.0.2:", "HTTP/1.1 200 OK"), std::make_pair("localhost:", "HTTP/1.1 200 OK"),
                      std::make_pair("127.0.0.1:", "HTTP/1.1 403 Forbidden")})
        EXPECT_EQ(StatusLine(Exchange(served.Port, request + host.first + std::to_string(served.Port) + "\r\n\r\n",
                                      5000, "127.0.0.2")),
                  host.second)
            << host.first;
    EXPECT_EQ(StatusLine(Exchange(served.Port, request + "localhost:" + std::to_string(served.Port) + "\r\n\r\n")),
              "(no connection)");  // listening on 127.0.0.2 alone
    EXPECT_EQ(Stop(served, SIGTERM), 0) << Err();
}

// One entry the edits can name, as a request's path has it, and the name it matches in any case.
struct Entry {
    std::string File, Section, Key;
    std::string Path() const { return "/api/entries/" + File + "/" + Section + "/" + Key; }
    std::string Matched() const { return File + "/" + Lower(Section) + "/" + Lower(Key); }
    static std::string Lower(std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
        return s;
    }
};

// What the edits should hold: the stack of edits made and of those undone, and the values of the
// baseline's entries, over which the latest edit of an entry decides what the players read.
struct EditModel {
    struct Made {
        Entry Named;
        bool Remove;
        std::string Value;
    };
    std::vector<Made> Done, Undone;
    std::map<std::string, std::string> Baseline;  // by Entry::Matched, the entries the file has
    unsigned long Version = 0;

    // An edit leaves nothing to redo; an undo or a redo moves the last edit from one stack to
    // the other, if there is one. Each changes the version.
    void Make(const Made& made) {
        Done.push_back(made);
        Undone.clear();
        ++Version;
    }
    bool Move(std::vector<Made>& from, std::vector<Made>& to) {
        if (from.empty()) return false;
        to.push_back(from.back());
        from.pop_back();
        ++Version;
        return true;
    }

    // The value the players read, none where the default applies.
    const std::string* Read(const Entry& entry) const {
        for (auto made = Done.rbegin(); made != Done.rend(); ++made)
            if (made->Named.Matched() == entry.Matched()) return made->Remove ? nullptr : &made->Value;
        auto base = Baseline.find(entry.Matched());
        return base == Baseline.end() ? nullptr : &base->second;
    }
    // The values that differ from the baseline: two states alike in these grade alike.
    std::string Differences(const std::vector<Entry>& entries) const {
        std::string key;
        for (const Entry& entry : entries) {
            auto base = Baseline.find(entry.Matched());
            const std::string* read = Read(entry);
            const std::string* was = base == Baseline.end() ? nullptr : &base->second;
            if ((read == nullptr) != (was == nullptr) || (read && *read != *was))
                key += entry.Matched() + "=" + (read ? *read : "-") + ";";
        }
        return key;
    }
    std::string EditsJson() const {
        std::string json = "{\"version\":" + std::to_string(Version) + ",\"edits\":[";
        for (const Made& made : Done)
            json += std::string(&made == &Done[0] ? "" : ",") + "{\"file\":\"" + made.Named.File + "\",\"section\":\"" +
                    made.Named.Section + "\",\"key\":\"" + made.Named.Key + "\",\"value\":" +
                    (made.Remove ? "null" : "\"" + made.Value + "\"") + "}";
        return json + "]}\n";
    }
};

// The pending edits as made: each edit's effect alone is the held population's, which its own
// tests check against compare.
std::string EditsAsMade(const std::string& edits) {
    rapidjson::Document document = ParseJson(edits);
    if (!document.IsObject() || !document.HasMember("edits") || !document["edits"].IsArray()) return edits;
    for (auto& edit : document["edits"].GetArray())
        if (edit.IsObject()) edit.RemoveMember("effect");
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    return std::string(text.GetString(), text.GetSize()) + "\n";
}

// Compare's JSON without what names the files after (their folder, their hashes, their entries
// in the order of their lines): what two sets that read alike grade alike in, however their
// lines differ.
std::string Figures(const std::string& compare) {
    rapidjson::Document document = ParseJson(compare);
    if (!document.IsObject() || !document.HasMember("after")) return compare;
    document["after"].RemoveMember("overrides");
    document["after"].RemoveMember("files");
    document.RemoveMember("differingEntries");
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    return text.GetString();
}

// A seeded run of sets, removals, undos, redos and saves over the entries the population's PCs
// read (some named in upper case), with values the entries cannot use and undos with nothing to
// take mixed in. After each step the pending edits are the model's, a refused request changed
// nothing, and wherever the state reads as one already compared its figures are those; after
// each save the console's compare is compare's over the saved files, byte for byte. The seed is
// printed, and VORN_TEST_SEED runs one again.
TEST_F(FleetServe, ARandomRunOfEditsGradesAsCompareOverEachSave) {
    unsigned seed = getenv("VORN_TEST_SEED") ? (unsigned)std::stoul(getenv("VORN_TEST_SEED")) : std::random_device{}();
    std::cout << "seed " << seed << " (VORN_TEST_SEED=" << seed << " runs it again)\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };

    // A baseline that has entries to remove, with CRLF line ends that the saved files keep.
    fs::create_directory(Folder("base"));
    WriteAll(Folder("base") / "evalPerformance.ini", "; tuned\r\n[legacyNV]\r\n05e3=1\r\n[8086]\r\n0416=5\r\n");
    WriteAll(Folder("base") / "Tolkgameset.ini", "[BV]\r\n8gmax=4\r\n");
    std::string base = Folder("base").string();
    // The examples' PCs, and an AMD board whose driver gives no GINF, which reads [1002].
    std::string amd = ReadAll(fs::path(VORN_SOURCE_DIR) / "examples" / "pcs" / "hd6870-phenom-ii-x4-965-win7-64.ini");
    size_t ginf = amd.find("[GINF]");
    ASSERT_NE(ginf, std::string::npos);
    WriteAll(Folder("no-ginf.ini"), amd.substr(0, ginf) + amd.substr(amd.find("[Processor]")));
    WriteAll(Folder("pcs.jsonl"), Population(300));
    std::string pcs = Quoted(Folder("pcs.jsonl").string()) + " " + Quoted(Folder("no-ginf.ini").string());
    Served served = Start({"--dir", base, "--edits", Edits(), "--jobs", "2", "--no-progress", Folder("pcs.jsonl").string(),
                           Folder("no-ginf.ini").string()});
    ASSERT_NE(served.Pid, -1) << served.Line << Err();

    // The entries the PCs asked for, board by board, and 8gmax, with what the baseline gives them.
    EditModel model;
    std::vector<Entry> entries = {{"Tolkgameset.ini", "BV", "8gmax"}};
    model.Baseline[entries[0].Matched()] = "4";
    rapidjson::Document boards = ParseJson(BodyOf(Ask(served, "GET", "/api/boards")));
    for (const rapidjson::Value& board : boards["boards"].GetArray()) {
        std::string id = std::string(board["vendor"].GetString()).substr(2) + ":" + std::string(board["device"].GetString()).substr(2);
        rapidjson::Document one = ParseJson(BodyOf(Ask(served, "GET", "/api/boards/" + id + "?examples=0")));
        for (const rapidjson::Value& asked : one["entries"].GetArray()) {
            Entry entry = {asked["file"].GetString(), asked["section"].GetString(), asked["key"].GetString()};
            if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.Matched() == entry.Matched(); }))
                continue;
            if (asked["value"].IsUint()) model.Baseline[entry.Matched()] = std::to_string(asked["value"].GetUint());
            entries.push_back(entry);
        }
    }
    std::set<std::string> sections;
    for (const Entry& entry : entries) sections.insert(Entry::Lower(entry.Section));
    ASSERT_EQ(sections, (std::set<std::string>{"10de", "1002", "8086", "bv", "legacynv"}));
    ASSERT_EQ(model.Baseline.size(), 3u) << "the baseline's entries are not all asked for";

    // The values each section's entries use, and some they cannot.
    auto usable = [](const Entry& e) -> std::pair<unsigned, unsigned> {
        if (Entry::Lower(e.Section) == "legacynv") return {0, 1};
        if (Entry::Lower(e.Section) == "bv") return {1, 9};
        return {0, 12};
    };
    auto unusable = [](const Entry& e) -> std::vector<std::string> {
        std::vector<std::string> values = {"x", "05", "-1", " 3", "99999999999", ""};
        std::string section = Entry::Lower(e.Section);
        values.push_back(section == "legacynv" ? "2" : section == "bv" ? "0" : "13");
        return values;
    };

    // Compare's JSON for each state already saved; the baseline itself moves nothing.
    std::map<std::string, std::string> graded;
    auto compare = [&](const std::string& after) {
        Outcome run = Fleet("compare --before " + Quoted(base) + " --after " + Quoted(after) + " --json --list 5 --jobs 2 " + pcs);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return run.Out;
    };
    graded[""] = Figures(compare(base));

    const int kSteps = 40;
    for (int step = 1; step <= kSteps; ++step) {
        size_t kind = pick(20);
        Entry entry = entries[pick(entries.size())];
        if (pick(4) == 0) std::transform(entry.Key.begin(), entry.Key.end(), entry.Key.begin(), ::toupper);
        if (pick(4) == 0) entry.Section = Entry::Lower(entry.Section);
        const std::string kDone = "HTTP/1.1 200 OK", kRefused = "HTTP/1.1 422 Unprocessable Entity";
        std::string did, answer, expected = kDone;
        if (kind < 8) {
            std::pair<unsigned, unsigned> range = usable(entry);
            std::string value = std::to_string(range.first + pick(range.second - range.first + 1));
            did = "PUT " + entry.Path() + " " + value;
            answer = Ask(served, "PUT", entry.Path(), "{\"value\":\"" + value + "\"}");
            model.Make({entry, false, value});
        } else if (kind < 10) {
            std::vector<std::string> values = unusable(entry);
            std::string value = values[pick(values.size())];
            did = "PUT " + entry.Path() + " \"" + value + "\"";
            answer = Ask(served, "PUT", entry.Path(), "{\"value\":\"" + value + "\"}");
            expected = kRefused;
        } else if (kind < 13) {
            did = "DELETE " + entry.Path();
            answer = Ask(served, "DELETE", entry.Path());
            if (model.Read(entry)) model.Make({entry, true, ""});
            else expected = kRefused;
        } else if (kind < 18) {
            bool undo = kind < 16;
            did = undo ? "POST /api/undo" : "POST /api/redo";
            answer = Ask(served, "POST", undo ? "/api/undo" : "/api/redo");
            if (!model.Move(undo ? model.Done : model.Undone, undo ? model.Undone : model.Done))
                expected = "HTTP/1.1 409 Conflict";
        } else {
            did = "POST /api/save";
            answer = Ask(served, "POST", "/api/save");
        }
        SCOPED_TRACE("step " + std::to_string(step) + " of " + std::to_string(kSteps) + ": " + did);

        EXPECT_EQ(StatusLine(answer), expected) << answer;
        EXPECT_EQ(EditsAsMade(BodyOf(Ask(served, "GET", "/api/edits"))), model.EditsJson());
        std::string live = BodyOf(Ask(served, "GET", "/api/compare?list=5"));
        std::string state = model.Differences(entries);
        if (kind >= 18) {
            std::string saved = compare(Edits());
            EXPECT_EQ(live, saved) << "the console's compare is not compare's over the saved files";
            graded[state] = Figures(saved);
        }
        if (graded.count(state)) {
            EXPECT_EQ(Figures(live), graded[state]) << "the state " << (state.empty() ? "of the baseline" : state);
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(Stop(served, SIGTERM), 0) << Err();
}

TEST_F(FleetServe, AJournalThatCannotBeReadIsRefused) {
    fs::create_directory(Edits());
    WriteAll(Folder("edits") / "edits.journal", "not a journal\n");
    Served served = Start(ServeArguments());
    EXPECT_EQ(served.Pid, -1) << served.Line;
    int status = 0;
    waitpid(started_.back(), &status, 0);
    started_.pop_back();
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(Err().find("vorn-fleet: " + Edits() + "/edits.journal:1: "), 0u) << Err();
}

}  // namespace
}  // namespace fleet_test
