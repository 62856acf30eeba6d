// vorn-fleet: grades a whole population of PCs on the library's own code, shows what a change
// of the override files does to it, and what its boards get.
//   vorn-fleet grade --dir DIR [--commentary] [--jobs N] [--progress | --no-progress] INPUT...
//   vorn-fleet compare --before DIR --after DIR [--json] [--html FILE] [--list N] [--english]
//                     [--pci-ids FILE] [--jobs N] [--progress | --no-progress] INPUT...
//   vorn-fleet boards --dir DIR [--json] [--html FILE] [--top N] [--english] [--pci-ids FILE]
//                     [--jobs N] [--progress | --no-progress] INPUT...
//                                         one row per board: its PCs, levels, routes, entry
//   vorn-fleet check [--dir DIR] [--jobs N] [--progress | --no-progress] INPUT...
//                                         reads every description (and DIR's override files),
//                                         grades nothing
//   vorn-fleet merge [--json] [--html FILE] [--list N] REPORT...     adds up compare's reports
//                                         (compare, boards and merge: --html - writes the page on
//                                         standard output, in place of the text report)
//   vorn-fleet --version
// INPUT: INI profiles, folders searched for *.ini, *.jsonl files, "-" for JSON Lines on
// standard input. --progress: a line on standard error of the PCs done, the rate and the time
// left, redrawn as the run goes (the default when standard error is a terminal). Exit status:
// 0; 1 when some PC was refused (each is reported as FILE:LINE: what is wrong and the rest are
// graded); 2 when the run could not be made.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board_key.h"
#include "fleet_run.h"
#include "reports.h"
#include "standard_options.h"

namespace {

// Each command's synopsis, after "vorn-fleet ", and the notes on what it reads.
struct CommandUsage {
    const char* Name;
    const char* Synopsis;
    bool ReadsPcs;  // INPUT... and --progress; otherwise REPORT...
};

const CommandUsage kCommands[] = {
    {"grade", "grade --dir DIR [--commentary] [--jobs N] [--progress | --no-progress] INPUT...", true},
    {"compare",
     "compare --before DIR --after DIR [--json] [--html FILE] [--list N] [--english] [--pci-ids FILE] [--jobs N] "
     "[--progress | --no-progress] INPUT...",
     true},
    {"boards",
     "boards --dir DIR [--json] [--html FILE] [--top N] [--english] [--pci-ids FILE] [--jobs N] "
     "[--progress | --no-progress] INPUT...",
     true},
    {"check", "check [--dir DIR] [--jobs N] [--progress | --no-progress] INPUT...", true},
    {"merge", "merge [--json] [--html FILE] [--list N] REPORT...", false},
};

const char kInputNote[] =
    "INPUT: machine profiles (*.ini), folders of them, JSON Lines files (*.jsonl), - for standard input\n";
const char kReportNote[] =
    "REPORT: files of compare --json reports of shards, one a line, in shard order; - for standard input\n";
const char kProgressNote[] =
    "--progress: the PCs done, the rate and the time left on standard error as the run goes\n"
    "            (the default when standard error is a terminal)\n";

bool IsCommand(const std::string& name) {
    for (const CommandUsage& command : kCommands)
        if (name == command.Name) return true;
    return false;
}

// Every command's usage, or only that of `command` when it is one.
std::string Usage(const std::string& command = "") {
    std::string usage;
    bool pcs = false, reports = false;
    for (const CommandUsage& each : kCommands) {
        if (!command.empty() && command != each.Name) continue;
        usage += std::string(usage.empty() ? "usage: " : "       ") + "vorn-fleet " + each.Synopsis + "\n";
        (each.ReadsPcs ? pcs : reports) = true;
    }
    if (command.empty()) usage += "       vorn-fleet --version\n";
    if (pcs) usage += kInputNote;
    if (reports) usage += kReportNote;
    if (pcs) usage += kProgressNote;
    return usage;
}

bool ReadCount(const char* text, long low, long high, long* value) {
    char* end = nullptr;
    long read = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || read < low || read > high) return false;
    *value = read;
    return true;
}

// What is wrong with `argument`, which no option of `command` took; `value` is what follows it,
// or nullptr.
std::string Unread(const std::string& command, const std::string& argument, const char* value) {
    struct Option {
        const char* Name;
        std::string Value;  // what it takes, "" for nothing
        const char* Commands;
    };
    const Option options[] = {
        {"--dir", "a folder", " grade boards check "},
        {"--before", "a folder", " compare "},
        {"--after", "a folder", " compare "},
        {"--commentary", "", " grade "},
        {"--english", "", " compare boards "},
        {"--json", "", " compare boards merge "},
        {"--html", "a file name", " compare boards merge "},
        {"--list", "a whole number from 0 to " + std::to_string(kMaxListed), " compare merge "},
        {"--top", "a whole number from 1 to " + std::to_string(kMaxBoards), " boards "},
        {"--pci-ids", "a file name", " compare boards "},
        {"--jobs", "a whole number from 1 to 1024", " grade compare boards check "},
        {"--progress", "", " grade compare boards check "},
        {"--no-progress", "", " grade compare boards check "},
    };
    if (argument.empty()) return "an empty argument";
    for (const Option& option : options) {
        if (argument != option.Name) continue;
        if (std::string(option.Commands).find(" " + command + " ") == std::string::npos)
            return argument + " is no option of " + command;
        if (value == nullptr) return argument + " needs " + option.Value;
        return argument + " takes " + option.Value + ", not " + value;
    }
    return "unknown option " + argument;
}

// False on arguments that make no run; `why` then says what is wrong.
bool ReadOptions(int argc, char** argv, FleetOptions* options, std::string* why) {
    if (argc < 2) return (*why = "no command: grade, compare, boards, check or merge", false);
    std::string command = argv[1];
    if (!IsCommand(command))
        return (*why = "unknown command " + command + ": grade, compare, boards, check or merge", false);
    options->Compare = command == "compare";
    options->Boards = command == "boards";
    options->Check = command == "check";
    options->Merge = command == "merge";
    bool reports = options->Compare || options->Merge || options->Boards;
    bool withDir = command == "grade" || command == "check" || options->Boards;
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        bool hasValue = i + 1 < argc;
        long count = 0;
        if (argument == "--dir" && hasValue && withDir) {
            options->Before = argv[++i];
        } else if (argument == "--before" && hasValue && options->Compare) {
            options->Before = argv[++i];
        } else if (argument == "--after" && hasValue && options->Compare) {
            options->After = argv[++i];
        } else if (argument == "--commentary" && command == "grade") {
            options->Commentary = true;
        } else if (argument == "--english" && (options->Compare || options->Boards)) {
            options->English = true;
        } else if (argument == "--json" && reports) {
            options->Json = true;
        } else if (argument == "--html" && hasValue && reports) {
            options->HtmlFile = argv[++i];
            if (options->HtmlFile.empty()) return (*why = "--html: an empty file name", false);
        } else if (argument == "--list" && hasValue && !options->Boards && reports &&
                   ReadCount(argv[i + 1], 0, (long)kMaxListed, &count)) {
            options->ListLimit = (size_t)count;
            ++i;
        } else if (argument == "--top" && hasValue && options->Boards && ReadCount(argv[i + 1], 1, (long)kMaxBoards, &count)) {
            options->Top = (size_t)count;
            options->TopGiven = true;
            ++i;
        } else if (argument == "--pci-ids" && hasValue && (options->Compare || options->Boards)) {
            options->PciIds = argv[++i];
            if (options->PciIds.empty()) return (*why = "--pci-ids: an empty file name", false);
        } else if (argument == "--jobs" && hasValue && !options->Merge && ReadCount(argv[i + 1], 1, 1024, &count)) {
            options->Jobs = (int)count;
            ++i;
        } else if ((argument == "--progress" || argument == "--no-progress") && !options->Merge) {
            options->Progress = argument == "--progress" ? FleetOptions::Shown : FleetOptions::Hidden;
        } else if (argument == "-" || (!argument.empty() && argument[0] != '-')) {
            options->Inputs.push_back(argument);
        } else {
            return (*why = Unread(command, argument, hasValue ? argv[i + 1] : nullptr), false);
        }
    }
    if (options->Inputs.empty()) return (*why = options->Merge ? "no REPORT" : "no INPUT", false);
    if (options->Json && options->HtmlFile == "-")
        return (*why = "--json and --html - would both write to standard output", false);
    if (options->Check || options->Merge) return true;
    if (!options->Compare) return options->Before.empty() ? (*why = command + " needs --dir DIR", false) : true;
    if (options->Before.empty() || options->After.empty())
        return (*why = "compare needs --before DIR and --after DIR", false);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (IsHelpAsked(argc, argv)) return PrintUsage("vorn-fleet", Usage().c_str());
    if (IsCommandHelpAsked(argc, argv) && IsCommand(argv[1])) return PrintUsage("vorn-fleet", Usage(argv[1]).c_str());
    if (IsVersionAsked(argc, argv)) return PrintVersion("vorn-fleet");
    FleetOptions options;
    std::string why;
    if (!ReadOptions(argc, argv, &options, &why)) {
        std::fprintf(stderr, "vorn-fleet: %s\n%s", why.c_str(), Usage().c_str());
        return 2;
    }
    // A write to a reader that has gone (`| head`) fails instead of ending the process
    // unannounced: the run then stops, says so and exits 2.
    std::signal(SIGPIPE, SIG_IGN);
    if (options.Check) return RunCheck(options);
    if (options.Merge) return RunMerge(options);
    if (options.Boards) return RunBoards(options);
    return options.Compare ? RunCompare(options) : RunGrade(options);
}
