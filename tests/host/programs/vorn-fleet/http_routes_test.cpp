// The console's routes over a fake state: who is let in, what each route answers, and that a
// refused request leaves the state as it was.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "console/http_routes.h"
#include "console/page/page_files.h"
#include "reports/report_format.h"

namespace {

using console::EntryEdit;
using console::HttpAnswer;
using console::HttpRequest;
using console::Outcome;

const char kToken[] = "00112233445566778899aabbccddeeff";
const char kHost[] = "127.0.0.1:8123";

// A state that keeps what was asked of it; a value "refuse" is refused, as the edits' store
// refuses a value the library would read otherwise.
struct FakeState {
    unsigned long Version = 0;
    std::vector<EntryEdit> Edits;
    size_t Undone = 0;
    size_t Listed = 999;
    bool SaveFails = false;
    std::string BoardAsked;  // "10de:13c2 5": the board and the examples asked for
};

console::ConsoleState StateOver(FakeState& fake) {
    console::ConsoleState state;
    state.Version = [&fake] { return fake.Version; };
    state.Edit = [&fake](const EntryEdit& edit, std::string* why) {
        if (edit.Value == "refuse") return (*why = "the PC would read 0", Outcome::Refused);
        fake.Edits.push_back(edit);
        ++fake.Version;
        return Outcome::Done;
    };
    state.Undo = [&fake](std::string* why) {
        if (fake.Edits.size() == fake.Undone) return (*why = "nothing to undo", Outcome::Refused);
        ++fake.Undone;
        ++fake.Version;
        return Outcome::Done;
    };
    state.Redo = [&fake](std::string* why) {
        if (fake.Undone == 0) return (*why = "nothing to redo", Outcome::Refused);
        --fake.Undone;
        ++fake.Version;
        return Outcome::Done;
    };
    state.Save = [&fake](std::vector<console::SavedFile>* written, std::string* why) {
        if (fake.SaveFails) return (*why = "edits/evalPerformance.ini: disk full", Outcome::Failed);
        written->push_back({"edits/evalPerformance.ini", std::string(64, 'a')});
        return Outcome::Done;
    };
    state.Pending = [&fake] { return fake.Edits; };
    state.CompareJson = [&fake](size_t list) {
        fake.Listed = list;
        return "{\"pcs\":10,\"moved\":" + std::to_string(fake.Edits.size()) + "}\n";
    };
    state.BoardsJson = [] { return std::string("{\"boards\":[]}\n"); };
    state.BaselineBoardsJson = [] { return std::string("{\"boards\":[\"baseline\"]}\n"); };
    // A removal has no effect alone here; an edit of "8gmax" finds a worker stopped.
    state.EffectAlone = [](const EntryEdit& edit) {
        if (edit.Remove) return std::string("null");
        return edit.Entry.Key == "8gmax" ? std::string() : "{\"moved\":" + edit.Value + "}";
    };
    state.CompareView = [&fake](size_t list, std::string* html, std::string*) {
        fake.Listed = list;
        *html = "<section id=\"verdict\"></section>\n";
        return true;
    };
    state.BoardJson = [&fake](const BoardKey& board, size_t examples) {
        fake.BoardAsked = BoardLabel(board) + " " + std::to_string(examples);
        return std::string("{\"board\":null}\n");
    };
    return state;
}

class Routes : public ::testing::Test {
protected:
    void SetUp() override {
        routes_.Door.Token = kToken;
        routes_.Door.Hosts = console::AdmittedHosts("127.0.0.1", 8123);
        routes_.State = StateOver(fake_);
    }

    HttpAnswer Ask(const std::string& method, const std::string& path, const std::string& body = "",
                   std::vector<std::pair<std::string, std::string>> headers = {{"Authorization", std::string("Bearer ") + kToken}},
                   bool withHost = true) {
        HttpRequest request;
        request.Method = method;
        size_t query = path.find('?');
        request.Path = path.substr(0, query);
        if (query != std::string::npos) {
            std::string pair = path.substr(query + 1);
            request.Query[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
        }
        if (withHost) request.Headers.push_back({"Host", kHost});
        for (const auto& header : headers) request.Headers.push_back(header);
        request.Body = body;
        return console::Route(request, routes_);
    }

    static std::string ErrorOf(const HttpAnswer& answer) {
        rapidjson::Document document;
        document.Parse(answer.Body.c_str());
        if (!document.IsObject() || !document.HasMember("error") || !document["error"].IsString()) return "(no error)";
        return document["error"].GetString();
    }

    FakeState fake_;
    console::ConsoleRoutes routes_;
};

// Each is refused with 403 before the state is asked, so the edit it carries is not made.
TEST_F(Routes, RequestsWithoutTheTokenOrFromAnotherHostAreRefusedUnchanged) {
    struct Case {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Headers;
        bool WithHost;
        const char* Error;
    };
    const std::string bearer = std::string("Bearer ") + kToken;
    const Case cases[] = {
        {"no token", {}, true, "no token: Authorization: Bearer TOKEN, or open the URL the server printed"},
        {"wrong bearer", {{"Authorization", "Bearer 00112233445566778899aabbccddeefe"}}, true, "wrong token"},
        {"a prefix of the token", {{"Authorization", "Bearer 0011"}}, true, "wrong token"},
        {"wrong cookie", {{"Cookie", "other=1; vorn_token=ffff"}}, true, "wrong token"},
        {"no Host", {{"Authorization", bearer}}, false, "no Host header"},
        {"rebound name", {{"Authorization", bearer}, {"Host", "attacker.example:8123"}}, false,
         "Host attacker.example:8123 is not this server"},
        {"another port", {{"Authorization", bearer}, {"Host", "127.0.0.1:8124"}}, false, "Host 127.0.0.1:8124 is not this server"},
        {"no port", {{"Authorization", bearer}, {"Host", "localhost"}}, false, "Host localhost is not this server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        HttpAnswer answer = Ask("PUT", "/api/entries/evalPerformance.ini/10de/13c2", "{\"value\":\"4\"}", c.Headers, c.WithHost);
        EXPECT_EQ(answer.Status, 403);
        EXPECT_EQ(ErrorOf(answer), c.Error);
    }
    EXPECT_TRUE(fake_.Edits.empty());
    EXPECT_EQ(fake_.Version, 0u);
}

TEST_F(Routes, TheTokenComesAsBearerOrCookieAndTheHostAsAddressOrLocalhost) {
    struct Case {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Headers;
        bool WithHost;
    };
    const Case cases[] = {
        {"bearer", {{"Authorization", std::string("Bearer ") + kToken}}, true},
        {"cookie among others", {{"Cookie", std::string("a=b; vorn_token=") + kToken + "; c=d"}}, true},
        {"localhost, in capitals", {{"Cookie", std::string("vorn_token=") + kToken}, {"Host", "LocalHost:8123"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        HttpAnswer answer = Ask("GET", "/api/boards", "", c.Headers, c.WithHost);
        EXPECT_EQ(answer.Status, 200);
        EXPECT_EQ(answer.Body, "{\"boards\":[]}\n");
    }
}

// The printed URL's token goes into a cookie scripts cannot read nor other sites send, and the
// browser is sent on without it in the address.
TEST_F(Routes, ThePagesTokenBecomesACookie) {
    HttpAnswer taken = Ask("GET", std::string("/?token=") + kToken, "", {});
    EXPECT_EQ(taken.Status, 303);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Location", "/"}, {"Set-Cookie", std::string("vorn_token=") + kToken + "; Path=/; HttpOnly; SameSite=Strict"}};
    EXPECT_EQ(taken.Headers, expected);

    EXPECT_EQ(Ask("GET", "/?token=0123", "", {}).Status, 403);
    EXPECT_EQ(Ask("GET", "/", "", {}).Status, 403);
    HttpRequest foreign;
    foreign.Method = "GET";
    foreign.Path = "/";
    foreign.Query["token"] = kToken;
    foreign.Headers = {{"Host", "attacker.example:8123"}};
    EXPECT_EQ(console::Route(foreign, routes_).Status, 403);

    HttpAnswer page = Ask("GET", "/", "", {{"Cookie", std::string("vorn_token=") + kToken}});
    EXPECT_EQ(page.Status, 200);
    EXPECT_EQ(page.ContentType, "text/html; charset=utf-8");
    EXPECT_EQ(page.Body, std::string(console::FindPageFile("/")->Bytes, console::FindPageFile("/")->Size));
}

// The page's script and style sheets, compare's sections and a board's answer, each behind the
// token like the rest.
TEST_F(Routes, ThePageItsFilesAndItsViewsAreServed) {
    const std::string cookie = std::string("vorn_token=") + kToken;
    for (const console::PageFile& file : console::PageFiles()) {
        SCOPED_TRACE(file.Path);
        HttpAnswer answer = Ask("GET", file.Path, "", {{"Cookie", cookie}});
        EXPECT_EQ(answer.Status, 200);
        EXPECT_EQ(answer.ContentType, file.Type);
        EXPECT_EQ(answer.Body, std::string(file.Bytes, file.Size));
        EXPECT_EQ(Ask("GET", file.Path, "", {}).Status, 403);
    }
    HttpAnswer style = Ask("GET", "/view/report.css", "", {{"Cookie", cookie}});
    EXPECT_EQ(style.ContentType, "text/css; charset=utf-8");
    EXPECT_EQ(style.Body, PageStyle());

    HttpAnswer view = Ask("GET", "/view/compare?list=3");
    EXPECT_EQ(view.Status, 200);
    EXPECT_EQ(view.ContentType, "text/html; charset=utf-8");
    EXPECT_EQ(view.Body, "<section id=\"verdict\"></section>\n");
    EXPECT_EQ(fake_.Listed, 3u);
    EXPECT_EQ(Ask("GET", "/view/compare").Status, 200);
    EXPECT_EQ(fake_.Listed, 20u);

    for (auto of : {std::make_pair("/api/boards", "{\"boards\":[]}\n"),
                    std::make_pair("/api/boards?of=edits", "{\"boards\":[]}\n"),
                    std::make_pair("/api/boards?of=baseline", "{\"boards\":[\"baseline\"]}\n")})
        EXPECT_EQ(Ask("GET", of.first).Body, of.second) << of.first;

    for (auto asked : {std::make_pair("/api/boards/10de:13c2", "10de:13c2 3"),
                       std::make_pair("/api/boards/8086:0416?examples=0", "8086:0416 0"),
                       std::make_pair("/api/boards/0000:0000?examples=100", "0000:0000 100")}) {
        HttpAnswer board = Ask("GET", asked.first);
        EXPECT_EQ(board.Status, 200) << asked.first;
        EXPECT_EQ(board.Body, "{\"board\":null}\n");
        EXPECT_EQ(fake_.BoardAsked, asked.second);
    }
}

// Each wrong edit gets its status and says what is wrong; none reaches the state.
TEST_F(Routes, WrongEditsAreRefusedUnchanged) {
    struct Case {
        const char* Method;
        const char* Path;
        const char* Body;
        const char* IfMatch;
        int Status;
        const char* Error;
    };
    const char kShape[] = "the body is {\"value\":\"NUMBER\"}, the value a string";
    const Case cases[] = {
        {"PUT", "/api/entries/evalPerf.ini/10de/13c2", "{\"value\":\"4\"}", nullptr, 404,
         "unknown file evalPerf.ini: evalPerformance.ini or Tolkgameset.ini"},
        {"PUT", "/api/entries/evalPerformance.ini/10de", "{\"value\":\"4\"}", nullptr, 404,
         "an entry is /api/entries/FILE/SECTION/KEY"},
        {"PUT", "/api/entries/evalPerformance.ini/10de/13c2/x", "{\"value\":\"4\"}", nullptr, 404,
         "an entry is /api/entries/FILE/SECTION/KEY"},
        {"PUT", "/api/entries/evalPerformance.ini/10 de/13c2", "{\"value\":\"4\"}", nullptr, 404,
         "a section and a key are printable ASCII, without spaces"},
        {"PUT", "/api/entries/evalPerformance.ini/10de/", "{\"value\":\"4\"}", nullptr, 404,
         "a section and a key are printable ASCII, without spaces"},
        {"PUT", "/api/entries/evalPerformance.ini/10de/13c2", "{\"value\":", nullptr, 400,
         "the body is not JSON: Invalid value. (at byte 9)"},
        {"PUT", "/api/entries/evalPerformance.ini/10de/13c2", "{\"value\":\"\xC3\"}", nullptr, 400,
         "the body is not JSON: Invalid encoding in string. (at byte 10)"},
        {"PUT", "/api/entries/evalPerformance.ini/10de/13c2", "{\"value\":4}", nullptr, 400, kShape},
        {"PUT", "/api/entries/evalPerformance.ini/10de/13c2", "{\"value\":\"4\",\"x\":1}", nullptr, 400, kShape},
        {"PUT", "/api/entries/evalPerformance.ini/10de/13c2", "[\"4\"]", nullptr, 400, kShape},
        {"PUT", "/api/entries/evalPerformance.ini/10de/13c2", "", nullptr, 400,
         "the body is not JSON: The document is empty. (at byte 0)"},
        {"PUT", "/api/entries/evalPerformance.ini/10de/13c2", "{\"value\":\"refuse\"}", nullptr, 422, "the PC would read 0"},
        {"PUT", "/api/entries/evalPerformance.ini/10de/13c2", "{\"value\":\"4\"}", "\"1\"", 412,
         "stale: the edits are at version 0, not 1"},
        {"DELETE", "/api/entries/Tolkgameset.ini/BV/8gmax", "", "7", 412, "stale: the edits are at version 0, not 7"},
        {"PUT", "/api/entries/evalPerformance.ini/10de/13c2", "{\"value\":\"4\"}", "v1", 400,
         "If-Match takes a version, such as \"3\""},
        {"GET", "/api/entries/evalPerformance.ini/10de/13c2", "", nullptr, 405, "an entry takes PUT or DELETE"},
        {"POST", "/api/undo", "", nullptr, 409, "nothing to undo"},
        {"POST", "/api/redo", "", nullptr, 409, "nothing to redo"},
        {"POST", "/api/save", "", "3", 412, "stale: the edits are at version 0, not 3"},
        {"GET", "/api/save", "", nullptr, 405, "/api/save takes POST"},
        {"PUT", "/api/boards", "{}", nullptr, 405, "/api/boards takes GET"},
        {"GET", "/api/boards?of=saved", "", nullptr, 400, "of takes baseline or edits"},
        {"GET", "/api/compare?list=x", "", nullptr, 400, "list takes a whole number from 0 to 100000"},
        {"GET", "/api/compare?list=100001", "", nullptr, 400, "list takes a whole number from 0 to 100000"},
        {"GET", "/api/compare?list=-1", "", nullptr, 400, "list takes a whole number from 0 to 100000"},
        {"GET", "/api/nothing", "", nullptr, 404, "no such page: /api/nothing"},
        {"GET", "/nothing.js", "", nullptr, 404, "no such page: /nothing.js"},
        {"POST", "/console.js", "", nullptr, 405, "the page's files take GET"},
        {"PUT", "/view/compare", "", nullptr, 405, "/view/compare takes GET"},
        {"GET", "/view/compare?list=100001", "", nullptr, 400, "list takes a whole number from 0 to 100000"},
        {"DELETE", "/api/boards/10de:13c2", "", nullptr, 405, "a board takes GET"},
        {"GET", "/api/boards/10de:13c2?examples=101", "", nullptr, 400, "examples takes a whole number from 0 to 100"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Method) + " " + c.Path + " " + c.Body);
        std::vector<std::pair<std::string, std::string>> headers = {{"Authorization", std::string("Bearer ") + kToken}};
        if (c.IfMatch != nullptr) headers.push_back({"If-Match", c.IfMatch});
        HttpAnswer answer = Ask(c.Method, c.Path, c.Body, headers);
        EXPECT_EQ(answer.Status, c.Status);
        EXPECT_EQ(ErrorOf(answer), c.Error);
        EXPECT_EQ(answer.ContentType, "application/json");
    }
    // A board named otherwise than the pages name it.
    for (const char* board : {"10de", "10DE:13C2", "10de:13c", "10de:13c2:1", ":13c2", "0x10de:13c2", "10de:"}) {
        HttpAnswer answer = Ask("GET", std::string("/api/boards/") + board);
        EXPECT_EQ(answer.Status, 404) << board;
        EXPECT_EQ(ErrorOf(answer), "a board is /api/boards/VVVV:DDDD, its PCI vendor and device ID in lower-case hexadecimal");
    }
    EXPECT_EQ(fake_.BoardAsked, "");
    EXPECT_TRUE(fake_.Edits.empty());
    EXPECT_EQ(fake_.Version, 0u);
}

TEST_F(Routes, EditsUndoAndRedoAnswerTheVersionAndTheSummary) {
    HttpAnswer set = Ask("PUT", "/api/entries/evalPerformance.ini/10de/13c2", "{\"value\":\"4\"}");
    EXPECT_EQ(set.Status, 200);
    EXPECT_EQ(set.Body, "{\"version\":1,\"compare\":{\"pcs\":10,\"moved\":1}}\n");
    EXPECT_EQ(fake_.Listed, 0u);
    std::vector<std::pair<std::string, std::string>> current = {{"Authorization", std::string("Bearer ") + kToken},
                                                                {"If-Match", "\"1\""}};
    HttpAnswer removed = Ask("DELETE", "/api/entries/Tolkgameset.ini/BV/8gmax", "", current);
    EXPECT_EQ(removed.Status, 200);
    EXPECT_EQ(removed.Body, "{\"version\":2,\"compare\":{\"pcs\":10,\"moved\":2}}\n");
    ASSERT_EQ(fake_.Edits.size(), 2u);
    EXPECT_EQ(fake_.Edits[0].Entry.File, "evalPerformance.ini");
    EXPECT_EQ(fake_.Edits[0].Entry.Section, "10de");
    EXPECT_EQ(fake_.Edits[0].Entry.Key, "13c2");
    EXPECT_EQ(fake_.Edits[0].Value, "4");
    EXPECT_FALSE(fake_.Edits[0].Remove);
    EXPECT_TRUE(fake_.Edits[1].Remove);

    EXPECT_EQ(Ask("GET", "/api/edits").Body,
              "{\"version\":2,\"edits\":[{\"file\":\"evalPerformance.ini\",\"section\":\"10de\",\"key\":\"13c2\",\"value\":\"4\","
              "\"effect\":{\"moved\":4}},"
              "{\"file\":\"Tolkgameset.ini\",\"section\":\"BV\",\"key\":\"8gmax\",\"value\":null,\"effect\":null}]}\n");
    EXPECT_EQ(Ask("POST", "/api/undo").Body, "{\"version\":3,\"compare\":{\"pcs\":10,\"moved\":2}}\n");
    EXPECT_EQ(Ask("POST", "/api/redo").Status, 200);
    EXPECT_EQ(fake_.Undone, 0u);
    // An edit's effect that the workers could not find is the server's failure, not an empty list.
    EXPECT_EQ(Ask("PUT", "/api/entries/Tolkgameset.ini/BV/8gmax", "{\"value\":\"3\"}").Status, 200);
    HttpAnswer failed = Ask("GET", "/api/edits");
    EXPECT_EQ(failed.Status, 500);
    EXPECT_EQ(ErrorOf(failed), "the population cannot be read: a worker stopped");
}

TEST_F(Routes, CompareListsAsAskedAndSaveSaysWhatItWrote) {
    for (auto asked : {std::make_pair("/api/compare", (size_t)20), std::make_pair("/api/compare?list=0", (size_t)0),
                       std::make_pair("/api/compare?list=100000", (size_t)100000)}) {
        EXPECT_EQ(Ask("GET", asked.first).Status, 200);
        EXPECT_EQ(fake_.Listed, asked.second) << asked.first;
    }
    HttpAnswer saved = Ask("POST", "/api/save");
    EXPECT_EQ(saved.Status, 200);
    EXPECT_EQ(saved.Body, "{\"version\":0,\"written\":[{\"path\":\"edits/evalPerformance.ini\",\"sha256\":\"" +
                              std::string(64, 'a') + "\"}]}\n");
    fake_.SaveFails = true;
    HttpAnswer failed = Ask("POST", "/api/save");
    EXPECT_EQ(failed.Status, 500);
    EXPECT_EQ(ErrorOf(failed), "edits/evalPerformance.ini: disk full");
}

// Only an address of the loopback goes without the warning: anything else (every address, one
// of the machine's networks) lets others reach the console.
TEST(ListenWarning, IsGivenForEveryAddressButTheLoopbacks) {
    const std::string warning = ": anyone who can reach it and has the token can edit the override files";
    struct Case {
        const char* Address;
        bool Warned;
    } cases[] = {
        {"127.0.0.1", false}, {"127.0.0.2", false}, {"::1", false}, {"localhost", false},
        {"0.0.0.0", true},    {"::", true},         {"192.0.2.7", true}, {"12.0.0.1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console::ListenWarning(c.Address),
                  c.Warned ? "vorn-fleet: warning: listening on " + std::string(c.Address) + warning : "")
            << c.Address;
}

TEST(AdmittedHosts, NameTheAddressAndLocalhostWithThePort) {
    EXPECT_EQ(console::AdmittedHosts("127.0.0.1", 80), (std::vector<std::string>{"127.0.0.1:80", "localhost:80"}));
    EXPECT_EQ(console::AdmittedHosts("::1", 8080), (std::vector<std::string>{"[::1]:8080", "localhost:8080"}));
    EXPECT_EQ(console::AdmittedHosts("Console.Lan", 1), (std::vector<std::string>{"console.lan:1", "localhost:1"}));
}

}  // namespace
