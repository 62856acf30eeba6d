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
#include <regex>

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

// Another address than the loopback is served, with a warning; the Host it admits is that
// address or localhost.
TEST_F(FleetServe, AnotherAddressIsServedWithAWarning) {
    std::vector<std::string> arguments = ServeArguments();
    arguments.insert(arguments.begin(), {"--listen", "0.0.0.0:0"});
    address_ = "0.0.0.0";
    Served served = Start(arguments);
    ASSERT_NE(served.Pid, -1) << served.Line << Err();
    EXPECT_EQ(Err(), "vorn-fleet: warning: listening on 0.0.0.0: anyone who can reach it and has the token can edit the "
                     "override files\n");
    std::string request = "GET /api/edits HTTP/1.1\r\nAuthorization: Bearer " + served.Token + "\r\nHost: ";
    for (auto host : {std::make_pair("0.0.0.0:", "HTTP/1.1 200 OK"), std::make_pair("localhost:", "HTTP/1.1 200 OK"),
                      std::make_pair("127.0.0.1:", "HTTP/1.1 403 Forbidden")})
        EXPECT_EQ(StatusLine(Exchange(served.Port, request + host.first + std::to_string(served.Port) + "\r\n\r\n")),
                  host.second)
            << host.first;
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
