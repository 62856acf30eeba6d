// The console's held population timed: its load, its memory, and the edits an operator makes
// (one board's entry, [BV] 8gmax), each put in use and its compare report made, and undone,
// five rounds each, and what each does alone against the baseline.
//   console_bench JOBS SET_FOLDER INPUT...
// Or a load test of a running vorn-fleet serve on the loopback: CLIENTS clients at once for
// SECONDS, each asking in turn for the compare report, the boards and a board's edit (set,
// then undone), every request timed; the server's memory (its process and its workers') at
// the start and at the end. It fails when any request failed.
//   console_bench --load PORT TOKEN SERVER_PID CLIENTS SECONDS
#include <dirent.h>
#include <unistd.h>

#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/population.h"
#include "grading/board_key.h"

namespace {

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A process's resident memory, from /proc (kB there); 0 when it cannot be read.
unsigned long long ResidentBytes(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 6, "VmRSS:") == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

std::vector<std::string> Children(const std::string& pid) {
    std::vector<std::string> children;
    std::ifstream list("/proc/" + pid + "/task/" + pid + "/children");
    for (std::string child; list >> child;) children.push_back(child);
    return children;
}

// A process's memory and its children's.
unsigned long long TreeBytes(const std::string& pid) {
    unsigned long long bytes = ResidentBytes(pid);
    for (const std::string& child : Children(pid)) bytes += ResidentBytes(child);
    return bytes;
}

// The board with the most PCs that read its own entry, and those PCs.
BoardKey BusiestReadBoard(const std::string& boardsJson, unsigned long* readers) {
    rapidjson::Document boards;
    boards.Parse(boardsJson.c_str());
    BoardKey best;
    *readers = 0;
    for (const rapidjson::Value& board : boards["boards"].GetArray()) {
        unsigned long read = board["defaults"].GetUint64();
        for (auto value = board["overrides"].MemberBegin(); value != board["overrides"].MemberEnd(); ++value)
            read += value->value.GetUint64();
        if (read <= *readers) continue;
        *readers = read;
        ReadHexId(board["vendor"].GetString(), &best.Vendor);
        ReadHexId(board["device"].GetString(), &best.Device);
    }
    return best;
}

// `text` with the board's entry set to 1 (in its vendor's section, or a new section at the end).
std::string WithBoardEntry(const std::string& text, const std::string& vendor, const std::string& device) {
    size_t section = text.find("[" + vendor + "]");
    size_t line = section == std::string::npos ? section : text.find("\n" + device + "=", section);
    if (line == std::string::npos) return text + "\r\n[" + vendor + "]\r\n" + device + "=1\r\n";
    size_t value = line + device.size() + 2, end = text.find_first_of("\r\n", value);
    return text.substr(0, value) + "1" + text.substr(end == std::string::npos ? text.size() : end);
}

std::string& FileOf(OverrideSet& set, const char* asked) {
    for (auto& file : set.Files.Files)
        if (file.first == asked) return file.second;
    set.Files.Files.emplace_back(asked, "");
    return set.Files.Files.back().second;
}

struct EditTimes {
    std::vector<double> Grading, Report;  // ms, a round each
    unsigned long GradedAgain = 0;
};

// Puts `edited` in use and makes the report the console answers an edit with.
bool Edit(console::Population& population, const OverrideSet& edited, const std::vector<console::EntryName>& changed,
          const std::string& folder, EditTimes* times) {
    std::string error;
    double start = Seconds();
    if (!console::UseEditedSet(population, edited, changed, &error)) {
        std::fprintf(stderr, "console_bench: %s\n", error.c_str());
        return false;
    }
    double graded = Seconds();
    std::string report = console::CompareJson(population, folder, folder, 20);
    times->Grading.push_back((graded - start) * 1e3);
    times->Report.push_back((Seconds() - graded) * 1e3);
    times->GradedAgain = console::GradedAgain(population);
    return !report.empty();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median round and the fastest: the cores may be shared with other work.
void Say(const std::string& what, const EditTimes& times) {
    std::vector<double> total;
    for (size_t i = 0; i < times.Grading.size(); ++i) total.push_back(times.Grading[i] + times.Report[i]);
    std::printf("%-30s %8lu PCs graded again  %7.1f ms + report %5.1f ms = %7.1f ms (median of %zu; fastest %.1f ms; "
                "first %.1f ms)\n",
                what.c_str(), times.GradedAgain, Median(times.Grading), Median(times.Report), Median(total), total.size(),
                *std::min_element(total.begin(), total.end()), total.front());
}

// The edit and its undoing, `rounds` times each.
bool EditAndUndo(console::Population& population, const std::string& what, const OverrideSet& baseline,
                 const OverrideSet& edited, const std::vector<console::EntryName>& changed, const std::string& folder,
                 int rounds) {
    EditTimes made, undone;
    for (int round = 0; round < rounds; ++round)
        if (!Edit(population, edited, changed, folder, &made) || !Edit(population, baseline, changed, folder, &undone))
            return false;
    Say(what, made);
    Say(what + " undone", undone);
    // What the edit does alone: the same PCs graded, nothing kept, the compare members made.
    std::vector<double> alone;
    for (int round = 0; round < rounds; ++round) {
        double start = Seconds();
        if (console::EffectAloneJson(population, edited, changed).empty()) return false;
        alone.push_back((Seconds() - start) * 1e3);
    }
    std::printf("%-30s %7.1f ms (median of %zu; fastest %.1f ms)\n", (what + " alone").c_str(), Median(alone),
                alone.size(), *std::min_element(alone.begin(), alone.end()));
    return true;
}

// ---- the load test ----

enum Asked { kCompare, kBoards, kEditSet, kEditUndone, kAskedKinds };
const char* const kAskedNames[] = {"GET /api/compare?list=20", "GET /api/boards", "PUT a board's entry",
                                   "POST /api/undo"};

struct ClientTimes {
    std::vector<double> Ms[kAskedKinds];
    unsigned long Errors = 0;
    std::string FirstError;
};

// One client's requests until `deadline`: of each eight turns, four ask for the compare
// report, three for the boards, and one edits the board's entry and undoes it. A request
// that fails or is refused is an error.
void RunClient(int port, const std::string& token, const std::string& entryPath, int seed, double deadline,
               ClientTimes* times) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(10);
    client.set_read_timeout(120);
    client.set_write_timeout(10);
    httplib::Headers headers = {{"Authorization", "Bearer " + token}};
    auto timed = [&](Asked asked, const std::function<httplib::Result()>& ask) {
        double start = Seconds();
        httplib::Result answer = ask();
        times->Ms[asked].push_back((Seconds() - start) * 1e3);
        if (answer && answer->status == 200 && !answer->body.empty()) return;
        if (times->Errors++ == 0)
            times->FirstError = std::string(kAskedNames[asked]) + ": " +
                                (answer ? std::to_string(answer->status) + " " + answer->body : httplib::to_string(answer.error())) +
                                " after " + std::to_string((int)times->Ms[asked].back()) + " ms";
    };
    for (int turn = seed; Seconds() < deadline; ++turn) {
        int kind = turn % 8;
        if (kind < 4) timed(kCompare, [&] { return client.Get("/api/compare?list=20", headers); });
        else if (kind < 7) timed(kBoards, [&] { return client.Get("/api/boards", headers); });
        else {
            std::string body = "{\"value\":\"" + std::to_string(1 + turn % 9) + "\"}";
            timed(kEditSet, [&] { return client.Put(entryPath, headers, body, "application/json"); });
            timed(kEditUndone, [&] { return client.Post("/api/undo", headers, "", "text/plain"); });
        }
    }
}

void SayPercentiles(const char* what, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double share) { return ms[std::min(ms.size() - 1, (size_t)(share * ms.size()))]; };
    std::printf("%-26s %7zu requests  p50 %8.1f ms  p90 %8.1f ms  p99 %8.1f ms  max %8.1f ms\n", what, ms.size(),
                at(0.5), at(0.9), at(0.99), ms.back());
}

int LoadTest(int port, const std::string& token, const std::string& serverPid, int clients, int seconds) {
    httplib::Client probe("127.0.0.1", port);
    probe.set_read_timeout(120);
    httplib::Result boards = probe.Get("/api/boards", {{"Authorization", "Bearer " + token}});
    if (!boards || boards->status != 200) {
        std::fprintf(stderr, "console_bench: the server did not give its boards\n");
        return 1;
    }
    unsigned long readers;
    BoardKey board = BusiestReadBoard(boards->body, &readers);
    std::string entryPath = "/api/entries/evalPerformance.ini/" + HexId(board.Vendor).substr(2) + "/" +
                            HexId(board.Device).substr(2);
    // One edit and its undo first, so that the start's memory holds what an edit keeps.
    httplib::Headers headers = {{"Authorization", "Bearer " + token}};
    httplib::Result set = probe.Put(entryPath, headers, "{\"value\":\"1\"}", "application/json");
    httplib::Result undone = probe.Post("/api/undo", headers, "", "text/plain");
    if (!set || set->status != 200 || !undone || undone->status != 200) {
        std::fprintf(stderr, "console_bench: the server did not take a first edit and its undo\n");
        return 1;
    }
    unsigned long long before = TreeBytes(serverPid);
    std::vector<ClientTimes> times(clients);
    std::vector<std::thread> running;
    double start = Seconds(), deadline = start + seconds;
    for (int i = 0; i < clients; ++i)
        running.emplace_back(RunClient, port, token, entryPath, i, deadline, &times[i]);
    // The server's memory every five seconds while the clients run: flat, or growing.
    std::string series;
    for (double next = start + 5; next < deadline; next += 5) {
        std::this_thread::sleep_for(std::chrono::duration<double>(next - Seconds()));
        char sample[32];
        std::snprintf(sample, sizeof sample, " %.1f", TreeBytes(serverPid) / 1048576.0);
        series += sample;
    }
    for (std::thread& client : running) client.join();
    double took = Seconds() - start;
    unsigned long long after = TreeBytes(serverPid);
    std::vector<double> all, each[kAskedKinds];
    unsigned long errors = 0;
    for (const ClientTimes& client : times) {
        for (int kind = 0; kind < kAskedKinds; ++kind) {
            each[kind].insert(each[kind].end(), client.Ms[kind].begin(), client.Ms[kind].end());
            all.insert(all.end(), client.Ms[kind].begin(), client.Ms[kind].end());
        }
        if (!client.FirstError.empty()) std::fprintf(stderr, "console_bench: %s\n", client.FirstError.c_str());
        errors += client.Errors;
    }
    std::printf("load test                  %d clients for %.1f s, board %s (%lu PCs read its entry): %zu requests, "
                "%.1f a second, %lu errors\n",
                clients, took, BoardLabel(board).c_str(), readers, all.size(), all.size() / took, errors);
    for (int kind = 0; kind < kAskedKinds; ++kind) SayPercentiles(kAskedNames[kind], each[kind]);
    SayPercentiles("every request", all);
    std::printf("server memory              start %.1f MiB, every 5 s%s, end %.1f MiB (its process and its workers; "
                "the start after one edit and its undo)\n",
                before / 1048576.0, series.c_str(), after / 1048576.0);
    return errors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::string(argv[1]) == "--load")
        return LoadTest(std::atoi(argv[2]), argv[3], argv[4], std::atoi(argv[5]), std::atoi(argv[6]));
    if (argc < 4) {
        std::fprintf(stderr, "usage: console_bench JOBS SET_FOLDER INPUT...\n"
                             "       console_bench --load PORT TOKEN SERVER_PID CLIENTS SECONDS\n");
        return 2;
    }
    FleetOptions options;
    options.Jobs = std::atoi(argv[1]);
    std::string folder = argv[2];
    options.Inputs.assign(argv + 3, argv + argc);
    options.Progress = FleetOptions::Hidden;
    OverrideSet baseline;
    std::string error;
    if (!LoadOverrideSet(folder, &baseline, &error)) {
        std::fprintf(stderr, "console_bench: %s\n", error.c_str());
        return 2;
    }
    console::Population* population = nullptr;
    double start = Seconds();
    if (!console::LoadPopulation(options, baseline, &population, &error)) {
        std::fprintf(stderr, "console_bench: %s\n", error.c_str());
        return 2;
    }
    double loaded = Seconds();
    std::string boards = console::BoardsJson(*population, folder);
    rapidjson::Document totals;
    totals.Parse(boards.c_str());
    unsigned long pcs = totals["pcs"].GetUint64();
    unsigned long long parent = ResidentBytes(std::to_string(getpid())), workers = 0;
    std::vector<std::string> children = Children(std::to_string(getpid()));
    for (const std::string& child : children) workers += ResidentBytes(child);
    std::printf("load                           %9lu PCs, %zu workers  %8.2f s\n", pcs, children.size(), loaded - start);
    std::printf("memory                         parent %.1f MiB, workers %.1f MiB in all: %.0f bytes a PC\n",
                parent / 1048576.0, workers / 1048576.0, pcs ? (double)workers / pcs : 0.0);
    std::fflush(stdout);  // so that a profiler can be started on the workers' edits from here

    unsigned long readers;
    BoardKey board = BusiestReadBoard(boards, &readers);
    std::string vendor = HexId(board.Vendor).substr(2), device = HexId(board.Device).substr(2);
    OverrideSet edited = baseline;
    std::string& eval = FileOf(edited, ".\\evalPerformance.ini");
    eval = WithBoardEntry(eval, vendor, device);
    std::vector<console::EntryName> boardEntry = {{"evalPerformance.ini", vendor, device}};
    const int rounds = 5;
    bool ok = EditAndUndo(*population, "board " + vendor + ":" + device + " entry", baseline, edited, boardEntry, folder,
                          rounds);
    OverrideSet capped = baseline;
    FileOf(capped, ".\\Tolkgameset.ini") = "[BV]\r\n8gmax=3\r\n";
    std::vector<console::EntryName> cap = {{"Tolkgameset.ini", "BV", "8gmax"}};
    ok = ok && EditAndUndo(*population, "[BV] 8gmax", baseline, capped, cap, folder, rounds);
    // The machines the latest edits kept for the next one are held on top of the PCs.
    workers = 0;
    for (const std::string& child : children) workers += ResidentBytes(child);
    std::printf("memory after the edits         workers %.1f MiB in all: %.0f bytes a PC\n", workers / 1048576.0,
                pcs ? (double)workers / pcs : 0.0);
    console::ClosePopulation(population);
    return ok ? 0 : 1;
}
