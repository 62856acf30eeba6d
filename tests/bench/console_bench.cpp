// The console's held population timed: its load, its memory, and the edits an operator makes
// (one board's entry, [BV] 8gmax), each put in use and its compare report made, and undone,
// five rounds each.
//   console_bench JOBS SET_FOLDER INPUT...
#include <dirent.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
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

std::vector<std::string> Children() {
    std::vector<std::string> children;
    std::ifstream list("/proc/self/task/" + std::to_string(getpid()) + "/children");
    for (std::string pid; list >> pid;) children.push_back(pid);
    return children;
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
    std::printf("%-30s %8lu PCs graded again  %7.1f ms + report %5.1f ms = %7.1f ms (median of %zu; fastest %.1f ms)\n",
                what.c_str(), times.GradedAgain, Median(times.Grading), Median(times.Report), Median(total), total.size(),
                *std::min_element(total.begin(), total.end()));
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
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: console_bench JOBS SET_FOLDER INPUT...\n");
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
    std::vector<std::string> children = Children();
    for (const std::string& child : children) workers += ResidentBytes(child);
    std::printf("load                           %9lu PCs, %zu workers  %8.2f s\n", pcs, children.size(), loaded - start);
    std::printf("memory                         parent %.1f MiB, workers %.1f MiB in all: %.0f bytes a PC\n",
                parent / 1048576.0, workers / 1048576.0, pcs ? (double)workers / pcs : 0.0);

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
    console::ClosePopulation(population);
    return ok ? 0 : 1;
}
