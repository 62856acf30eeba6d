// The console's routes. Every request is held at the door first (Host, then token); the
// state is then asked under one lock, so that an If-Match is checked against the version the
// change is made to.
#include "console/http_routes.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "console/page/page_files.h"
#include "grading/board_key.h"
#include "override_file_text.h"
#include "reports/json_writer.h"
#include "reports/report_format.h"
#include "tallies/comparison.h"

namespace console {

const char kTokenCookie[] = "vorn_token";

namespace {

const char kEntries[] = "/api/entries/";

std::string Lower(std::string text) {
    for (char& c : text) c = (char)std::tolower((unsigned char)c);
    return text;
}

// Compared in a time that does not depend on where they differ, so the token cannot be
// guessed a character at a time.
bool SameSecret(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ |= (unsigned char)(a[i] ^ b[i]);
    return differ == 0;
}

bool Printable(const std::string& text) {
    for (char c : text)
        if ((unsigned char)c < 0x21 || (unsigned char)c > 0x7E) return false;
    return !text.empty();
}

std::string CookieOf(const std::string& cookies, const std::string& name) {
    size_t at = 0;
    while (at < cookies.size()) {
        size_t end = cookies.find(';', at);
        if (end == std::string::npos) end = cookies.size();
        size_t start = cookies.find_first_not_of(' ', at);
        if (start < end && cookies.compare(start, name.size() + 1, name + "=") == 0)
            return cookies.substr(start + name.size() + 1, end - start - name.size() - 1);
        at = end + 1;
    }
    return "";
}

// False, with why, when the Host header does not name this server.
bool HostAdmitted(const HttpRequest& request, const Access& door, std::string* why) {
    bool hasHost = false;
    std::string host = Lower(HeaderOf(request, "Host", &hasHost));
    for (const std::string& admitted : door.Hosts)
        if (host == admitted) return true;
    *why = !hasHost ? "no Host header" : Printable(host) ? "Host " + host + " is not this server" : "Host is not this server";
    return false;
}

// False, with why, when the request does not carry the token.
bool TokenGiven(const HttpRequest& request, const Access& door, std::string* why) {
    std::string bearer = HeaderOf(request, "Authorization");
    std::string token;
    if (strncasecmp(bearer.c_str(), "Bearer ", 7) == 0) token = bearer.substr(7);
    else token = CookieOf(HeaderOf(request, "Cookie"), kTokenCookie);
    if (token.empty()) return (*why = "no token: Authorization: Bearer TOKEN, or open the URL the server printed", false);
    if (!SameSecret(token, door.Token)) return (*why = "wrong token", false);
    return true;
}

// A report of the population; "" when a worker that holds its PCs stopped.
HttpAnswer JsonAnswer(const std::string& json) {
    if (json.empty()) return ErrorAnswer(500, "the population cannot be read: a worker stopped");
    HttpAnswer answer;
    answer.Body = json;
    if (answer.Body.empty() || answer.Body.back() != '\n') answer.Body += "\n";
    return answer;
}

// The state's version and what the pending edits do, the answer to every change: compare's
// figures of who moved, not its every board, which the page reads afterwards (the answer is
// what the operator waits for; the report with all boards is some hundred kilobytes).
HttpAnswer StateAnswer(const ConsoleState& state) {
    std::string compare = state.CompareJson(0);
    if (compare.empty()) return JsonAnswer(compare);
    rapidjson::Document report;
    report.Parse(compare.c_str(), compare.size());
    if (report.HasParseError() || !report.IsObject()) return JsonAnswer("");
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    json.StartObject();
    json.Key("version");
    json.Uint64(state.Version());
    json.Key("compare");
    json.StartObject();
    for (const char* figure : {"pcs", "refused", "moved", "up", "down"}) {
        if (!report.HasMember(figure)) continue;
        json.Key(figure);
        report[figure].Accept(json);
    }
    json.EndObject();
    json.EndObject();
    return JsonAnswer(std::string(buffer.GetString(), buffer.GetSize()));
}

HttpAnswer OutcomeAnswer(Outcome outcome, const std::string& why, int refusedStatus) {
    return ErrorAnswer(outcome == Outcome::Refused ? refusedStatus : 500, why);
}

// False when the request's If-Match names another version than the state's.
bool Stale(const HttpRequest& request, const ConsoleState& state, HttpAnswer* refusal) {
    bool given = false;
    std::string match = HeaderOf(request, "If-Match", &given);
    if (!given || match == "*") return false;
    if (match.size() >= 2 && match.front() == '"' && match.back() == '"') match = match.substr(1, match.size() - 2);
    char* end = nullptr;
    unsigned long version = std::strtoul(match.c_str(), &end, 10);
    if (match.empty() || !std::isdigit((unsigned char)match[0]) || *end != 0) {
        *refusal = ErrorAnswer(400, "If-Match takes a version, such as \"3\"");
        return true;
    }
    unsigned long now = state.Version();
    if (version == now) return false;
    *refusal = ErrorAnswer(412, "stale: the edits are at version " + std::to_string(now) + ", not " + match);
    return true;
}

// FILE/SECTION/KEY of an entry's path; false with the refusal.
bool ReadEntryName(const std::string& rest, EntryName* entry, HttpAnswer* refusal) {
    size_t first = rest.find('/'), second = first == std::string::npos ? first : rest.find('/', first + 1);
    if (second == std::string::npos || rest.find('/', second + 1) != std::string::npos) {
        *refusal = ErrorAnswer(404, "an entry is /api/entries/FILE/SECTION/KEY");
        return false;
    }
    entry->File = rest.substr(0, first);
    entry->Section = rest.substr(first + 1, second - first - 1);
    entry->Key = rest.substr(second + 1);
    bool known = false;
    for (const sim::OverrideFileName& file : sim::kOverrideFileNames) known = known || entry->File == file.InFolder;
    if (!known) {
        std::string names;
        for (const sim::OverrideFileName& file : sim::kOverrideFileNames)
            names += std::string(names.empty() ? "" : " or ") + file.InFolder;
        *refusal = ErrorAnswer(404, Printable(entry->File) ? "unknown file " + entry->File + ": " + names
                                                           : "unknown file: " + names);
        return false;
    }
    if (!Printable(entry->Section) || !Printable(entry->Key)) {
        *refusal = ErrorAnswer(404, "a section and a key are printable ASCII, without spaces");
        return false;
    }
    return true;
}

// The value of a PUT's body, {"value":"4"}; false with the refusal.
bool ReadValue(const std::string& body, std::string* value, HttpAnswer* refusal) {
    rapidjson::Document document;
    // Iterative: a body of deep brackets costs no stack.
    document.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (document.HasParseError()) {
        *refusal = ErrorAnswer(400, std::string("the body is not JSON: ") + rapidjson::GetParseError_En(document.GetParseError()) +
                                        " (at byte " + std::to_string(document.GetErrorOffset()) + ")");
        return false;
    }
    const char kShape[] = "the body is {\"value\":\"NUMBER\"}, the value a string";
    if (!document.IsObject() || document.MemberCount() != 1 || !document.HasMember("value") ||
        !document["value"].IsString()) {
        *refusal = ErrorAnswer(400, kShape);
        return false;
    }
    *value = std::string(document["value"].GetString(), document["value"].GetStringLength());
    return true;
}

HttpAnswer ChangeEntry(const HttpRequest& request, ConsoleState& state) {
    EntryEdit edit;
    HttpAnswer refusal;
    if (!ReadEntryName(request.Path.substr(sizeof kEntries - 1), &edit.Entry, &refusal)) return refusal;
    edit.Remove = request.Method == "DELETE";
    if (!edit.Remove && !ReadValue(request.Body, &edit.Value, &refusal)) return refusal;
    if (Stale(request, state, &refusal)) return refusal;
    std::string why;
    Outcome outcome = state.Edit(edit, &why);
    return outcome == Outcome::Done ? StateAnswer(state) : OutcomeAnswer(outcome, why, 422);
}

HttpAnswer Saved(ConsoleState& state) {
    std::vector<SavedFile> written;
    std::string why;
    Outcome outcome = state.Save(&written, &why);
    if (outcome != Outcome::Done) return OutcomeAnswer(outcome, why, 409);
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    json.StartObject();
    json.Key("version");
    json.Uint64(state.Version());
    json.Key("written");
    json.StartArray();
    for (const SavedFile& file : written) {
        json.StartObject();
        json.Key("path");
        JsonString(json, file.Path);
        json.Key("sha256");
        JsonString(json, file.Sha256);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return JsonAnswer(std::string(buffer.GetString(), buffer.GetSize()));
}

HttpAnswer Edits(const ConsoleState& state) {
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    json.StartObject();
    json.Key("version");
    json.Uint64(state.Version());
    json.Key("edits");
    json.StartArray();
    for (const EntryEdit& edit : state.Pending()) {
        json.StartObject();
        json.Key("file");
        JsonString(json, edit.Entry.File);
        json.Key("section");
        JsonString(json, edit.Entry.Section);
        json.Key("key");
        JsonString(json, edit.Entry.Key);
        json.Key("value");
        if (edit.Remove) json.Null();
        else JsonString(json, edit.Value);
        json.Key("effect");
        std::string effect = state.EffectAlone ? state.EffectAlone(edit) : "null";
        if (effect.empty()) return JsonAnswer(effect);
        json.RawValue(effect.data(), effect.size(), rapidjson::kObjectType);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return JsonAnswer(std::string(buffer.GetString(), buffer.GetSize()));
}

// The boards of the pending edits, or with ?of=baseline those of DIR's files alone.
HttpAnswer Boards(const HttpRequest& request, const ConsoleState& state) {
    auto of = request.Query.find("of");
    if (of == request.Query.end() || of->second == "edits") return JsonAnswer(state.BoardsJson());
    if (of->second == "baseline" && state.BaselineBoardsJson) return JsonAnswer(state.BaselineBoardsJson());
    return ErrorAnswer(400, "of takes baseline or edits");
}

// The whole number of the query's `name`, from 0 to `most`, or `fallback` without one; false
// with the refusal.
bool CountAsked(const HttpRequest& request, const char* name, size_t most, size_t fallback, size_t* count,
                HttpAnswer* refusal) {
    *count = fallback;
    auto given = request.Query.find(name);
    if (given == request.Query.end()) return true;
    const std::string& text = given->second;
    char* end = nullptr;
    unsigned long read = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || !std::isdigit((unsigned char)text[0]) || *end != 0 || read > most || text.size() > 7) {
        *refusal = ErrorAnswer(400, std::string(name) + " takes a whole number from 0 to " + std::to_string(most));
        return false;
    }
    *count = read;
    return true;
}

HttpAnswer Compare(const HttpRequest& request, const ConsoleState& state) {
    size_t list;
    HttpAnswer refusal;
    if (!CountAsked(request, "list", kMaxListed, 20, &list, &refusal)) return refusal;
    return JsonAnswer(state.CompareJson(list));
}

// The sections of compare's page for the pending edits, which the page shows as they are.
HttpAnswer CompareView(const HttpRequest& request, const ConsoleState& state) {
    size_t list;
    HttpAnswer refusal;
    if (!CountAsked(request, "list", kMaxListed, 20, &list, &refusal)) return refusal;
    std::string html, why;
    if (!state.CompareView(list, &html, &why)) return ErrorAnswer(500, why);
    HttpAnswer answer;
    answer.ContentType = "text/html; charset=utf-8";
    answer.Body = html;
    return answer;
}

// The most PCs a board's answer shows with their commentary, some 3 KB each.
const size_t kMaxExamples = 100;

// One board, named as the pages name it ("10de:13c2").
HttpAnswer Board(const HttpRequest& request, const std::string& label, const ConsoleState& state) {
    size_t colon = label.find(':');
    BoardKey board;
    if (colon == std::string::npos || !ReadHexId("0x" + label.substr(0, colon), &board.Vendor) ||
        !ReadHexId("0x" + label.substr(colon + 1), &board.Device) || BoardLabel(board) != label)
        return ErrorAnswer(404, "a board is /api/boards/VVVV:DDDD, its PCI vendor and device ID in lower-case hexadecimal");
    size_t examples;
    HttpAnswer refusal;
    if (!CountAsked(request, "examples", kMaxExamples, 3, &examples, &refusal)) return refusal;
    std::string json = state.BoardJson(board, examples);
    if (json.empty()) return ErrorAnswer(500, "the population could not describe the board " + label);
    return JsonAnswer(json);
}

// The page's own files, and the style sheet it shares with the saved pages.
HttpAnswer PageFileAnswer(const std::string& path) {
    HttpAnswer answer;
    if (path == "/view/report.css") {
        answer.ContentType = "text/css; charset=utf-8";
        answer.Body = PageStyle();
        return answer;
    }
    const PageFile* file = FindPageFile(path);
    if (file == nullptr) return ErrorAnswer(404, "no such page: " + (Printable(path) ? path : std::string("(not printable)")));
    answer.ContentType = file->Type;
    answer.Body.assign(file->Bytes, file->Size);
    return answer;
}

// The page: with ?token= it is taken to the cookie and the browser sent to the URL without it,
// so that the token stays out of the history and of what the page's address shows.
HttpAnswer Page(const HttpRequest& request, const Access& door) {
    auto token = request.Query.find("token");
    if (token != request.Query.end()) {
        if (!SameSecret(token->second, door.Token)) return ErrorAnswer(403, "wrong token");
        HttpAnswer answer;
        answer.Status = 303;
        answer.ContentType = "text/plain";
        answer.Headers = {{"Location", "/"},
                          {"Set-Cookie", std::string(kTokenCookie) + "=" + door.Token + "; Path=/; HttpOnly; SameSite=Strict"}};
        return answer;
    }
    return PageFileAnswer("/");
}

}  // namespace

std::vector<std::string> AdmittedHosts(const std::string& address, int port) {
    std::string at = ":" + std::to_string(port);
    bool v6 = address.find(':') != std::string::npos;
    std::vector<std::string> hosts = {Lower(v6 ? "[" + address + "]" + at : address + at), "localhost" + at};
    return hosts;
}

std::string ListenWarning(const std::string& address) {
    if (address == "localhost" || address == "::1" || address.compare(0, 4, "127.") == 0) return "";
    return "vorn-fleet: warning: listening on " + address +
           ": anyone who can reach it and has the token can edit the override files";
}

HttpAnswer Route(const HttpRequest& request, ConsoleRoutes& routes) {
    std::string why;
    bool pageWithToken = request.Method == "GET" && request.Path == "/" && request.Query.count("token") != 0;
    if (!HostAdmitted(request, routes.Door, &why)) return ErrorAnswer(403, why);
    // The printed URL brings the token in its query, before there is a cookie; Page checks it.
    if (!pageWithToken && !TokenGiven(request, routes.Door, &why)) return ErrorAnswer(403, why);
    const std::string& path = request.Path;
    const std::string& method = request.Method;
    std::lock_guard<std::mutex> one(routes.Lock);
    ConsoleState& state = routes.State;
    HttpAnswer refusal;
    if (path == "/") return method == "GET" ? Page(request, routes.Door) : ErrorAnswer(405, "/ takes GET");
    if (path == "/view/compare") return method == "GET" ? CompareView(request, state) : ErrorAnswer(405, path + " takes GET");
    if (path.compare(0, 12, "/api/boards/") == 0)
        return method == "GET" ? Board(request, path.substr(12), state) : ErrorAnswer(405, "a board takes GET");
    if (path == "/api/boards" || path == "/api/compare" || path == "/api/edits") {
        if (method != "GET") return ErrorAnswer(405, path + " takes GET");
        if (path == "/api/boards") return Boards(request, state);
        return path == "/api/edits" ? Edits(state) : Compare(request, state);
    }
    if (path.compare(0, sizeof kEntries - 1, kEntries) == 0) {
        if (method != "PUT" && method != "DELETE") return ErrorAnswer(405, "an entry takes PUT or DELETE");
        return ChangeEntry(request, state);
    }
    if (path == "/api/undo" || path == "/api/redo" || path == "/api/save") {
        if (method != "POST") return ErrorAnswer(405, path + " takes POST");
        if (Stale(request, state, &refusal)) return refusal;
        if (path == "/api/save") return Saved(state);
        Outcome outcome = path == "/api/undo" ? state.Undo(&why) : state.Redo(&why);
        return outcome == Outcome::Done ? StateAnswer(state) : OutcomeAnswer(outcome, why, 409);
    }
    if (path.compare(0, 5, "/api/") == 0)
        return ErrorAnswer(404, "no such page: " + (Printable(path) ? path : std::string("(not printable)")));
    return method == "GET" ? PageFileAnswer(path) : ErrorAnswer(405, "the page's files take GET");
}

}  // namespace console
