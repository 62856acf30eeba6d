// vorn-fleet's arguments read into its options, and the usage it prints on --help and on
// arguments it cannot read.
#include "options.h"

#include <cctype>
#include <cstdlib>

#include "grading/board_key.h"
#include "tallies/comparison.h"

namespace {

// Each command's synopsis, after "vorn-fleet ", and the notes on what it reads.
struct CommandUsage {
    const char* Name;
    Command Which;
    const char* Synopsis;
    bool ReadsPcs;  // INPUT... and --progress; otherwise REPORT...
};

// The usage lists the commands in this order. Each synopsis repeats the command's name because
// Usage prints the synopsis alone. A new command also needs its name in the options of
// WhyArgumentRefused and in the two messages of ReadOptions that list the commands.
const CommandUsage kCommands[] = {
    {"grade", Command::Grade, "grade --dir DIR [--commentary] [--jobs N] [--progress | --no-progress] INPUT...", true},
    {"compare", Command::Compare,
     "compare --before DIR --after DIR [--json] [--html FILE] [--csv FILE] [--list N] [--english] [--pci-ids FILE] [--jobs N] "
     "[--progress | --no-progress] INPUT...",
     true},
    {"boards", Command::Boards,
     "boards --dir DIR [--json] [--html FILE] [--csv FILE] [--top N] [--english] [--pci-ids FILE] [--jobs N] "
     "[--progress | --no-progress] INPUT...",
     true},
    {"check", Command::Check, "check [--dir DIR] [--jobs N] [--progress | --no-progress] INPUT...", true},
    {"merge", Command::Merge, "merge [--json] [--html FILE] [--csv FILE] [--list N] REPORT...", false},
    {"serve", Command::Serve,
     "serve --dir DIR --edits FOLDER [--listen ADDR:PORT] [--jobs N] [--pci-ids FILE] [--progress | --no-progress] "
     "INPUT...",
     true},
};

const char kInputNote[] =
    "INPUT: machine profiles (*.ini), folders of them, JSON Lines files (*.jsonl), - for standard input\n";
const char kReportNote[] =
    "REPORT: files of compare --json reports of shards, one a line, in shard order; - for standard input\n";
const char kProgressNote[] =
    "--progress: the PCs done, the rate and the time left on standard error as the run goes\n"
    "            (the default when standard error is a terminal)\n";

// The match is exact, case included. The pointer is into the constant table, so it stays valid for
// the whole run.
const CommandUsage* Find(const std::string& name) {
    for (const CommandUsage& command : kCommands)
        if (name == command.Name) return &command;
    return nullptr;
}

// A decimal number that fills the whole text and lies from low to high; `value` is left alone
// otherwise.
bool ReadCount(const char* text, long low, long high, long* value) {
    char* end = nullptr;
    long read = std::strtol(text, &end, 10);
    // No digits leave `end` at the start, and "12x" leaves it at the x. A number too large for
    // long comes back as the largest long, which the callers' upper bounds refuse.
    if (end == text || *end != 0 || read < low || read > high) return false;
    *value = read;
    return true;
}

// ADDR:PORT, ADDR an IPv4 address, a name, or an IPv6 address in brackets.
bool ReadListen(const std::string& text, std::string* address, int* port) {
    // The last colon is the one before the port, since an IPv6 address has colons of its own:
    // "[::1]:80" splits into "[::1]" and "80", and the address kept is "::1".
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    // The host has at least one character here, because a colon at the very start was refused, so
    // front() is defined. "[" and "[]" fall to the size check.
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        // Without brackets, "::1:80" could be an address with a port or an address alone.
        return false;
    }
    long number = 0;
    // strtol would skip blanks and take a sign, so the port must start with a digit. With nothing
    // after the colon, the character looked at is the terminating NUL, which is refused too.
    if (!std::isdigit((unsigned char)text[colon + 1]) || !ReadCount(text.c_str() + colon + 1, 0, 65535, &number))
        return false;
    *address = host;
    *port = (int)number;
    return true;
}

// What is wrong with `argument`, which no option of `command` took; `value` is what follows it,
// or nullptr.
std::string WhyArgumentRefused(const std::string& command, const std::string& argument, const char* value) {
    // This table only words the message; ReadOptions decides what is accepted. An option's
    // commands and range must be changed in both places, or the message will contradict the
    // refusal.
    struct Option {
        const char* Name;
        std::string Value;  // what it takes, "" for nothing
        // Each name has a space on both sides, so that the search for " check " finds whole names
        // only.
        const char* Commands;
    };
    const Option options[] = {
        {"--dir", "a folder", " grade boards check serve "},
        {"--edits", "a folder", " serve "},
        {"--listen", "ADDR:PORT (PORT from 0 to 65535; an IPv6 address in brackets)", " serve "},
        {"--before", "a folder", " compare "},
        {"--after", "a folder", " compare "},
        {"--commentary", "", " grade "},
        {"--english", "", " compare boards "},
        {"--json", "", " compare boards merge "},
        {"--html", "a file name", " compare boards merge "},
        {"--csv", "a file name", " compare boards merge "},
        {"--list", "a whole number from 0 to " + std::to_string(kMaxListed), " compare merge "},
        {"--top", "a whole number from 1 to " + std::to_string(kMaxBoards), " boards "},
        {"--pci-ids", "a file name", " compare boards serve "},
        {"--jobs", "a whole number from 1 to 1024", " grade compare boards check serve "},
        {"--progress", "", " grade compare boards check serve "},
        {"--no-progress", "", " grade compare boards check serve "},
    };
    if (argument.empty()) return "an empty argument";
    for (const Option& option : options) {
        if (argument != option.Name) continue;
        // Asked before the value is looked at: for an option of another command, the value does
        // not matter.
        if (std::string(option.Commands).find(" " + command + " ") == std::string::npos)
            return argument + " is no option of " + command;
        if (value == nullptr) return argument + " needs " + option.Value;
        // Only an option whose value was refused gets here, as ReadOptions takes the others
        // whenever the command has them. "--jobs 0" gives "--jobs takes a whole number from 1 to
        // 1024, not 0".
        return argument + " takes " + option.Value + ", not " + value;
    }
    return "unknown option " + argument;
}

}  // namespace

bool IsCommand(const std::string& name) { return Find(name) != nullptr; }

// An empty name gives every command, and a name that is no command gives an empty text. The notes
// follow the synopses once each, and only those that the listed commands need.
std::string Usage(const std::string& command) {
    std::string usage;
    bool pcs = false, reports = false;
    for (const CommandUsage& each : kCommands) {
        if (!command.empty() && command != each.Name) continue;
        // The seven spaces are as wide as "usage: ", so the synopses line up.
        usage += std::string(usage.empty() ? "usage: " : "       ") + "vorn-fleet " + each.Synopsis + "\n";
        (each.ReadsPcs ? pcs : reports) = true;
    }
    if (command.empty()) usage += "       vorn-fleet --version\n";
    if (pcs) usage += kInputNote;
    if (reports) usage += kReportNote;
    if (pcs) usage += kProgressNote;
    return usage;
}

// Expects `options` with its defaults. Each refusal sets `why` and returns false through the comma
// operator, with the options read so far left in place. An option given twice keeps its last
// value, while inputs add up in order.
bool ReadOptions(int argc, char** argv, FleetOptions* options, std::string* why) {
    if (argc < 2) return (*why = "no command: grade, compare, boards, check, merge or serve", false);
    std::string command = argv[1];
    const CommandUsage* named = Find(command);
    if (named == nullptr)
        return (*why = "unknown command " + command + ": grade, compare, boards, check, merge or serve", false);
    options->Run = named->Which;
    bool compare = options->Run == Command::Compare, boards = options->Run == Command::Boards;
    bool merge = options->Run == Command::Merge, serve = options->Run == Command::Serve;
    bool reports = compare || merge || boards;
    bool withDir = options->Run == Command::Grade || options->Run == Command::Check || boards || serve;
    // A branch tests the option, the command and the value together, so a failure of any of them
    // falls through to the last else, which works out the reason.
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        bool hasValue = i + 1 < argc;
        long count = 0;
        if (argument == "--dir" && hasValue && withDir) {
            options->OverrideFolder = argv[++i];
        } else if (argument == "--edits" && hasValue && serve) {
            options->EditsFolder = argv[++i];
        } else if (argument == "--listen" && hasValue && serve &&
                   ReadListen(argv[i + 1], &options->ListenAddress, &options->ListenPort)) {
            // The value was read in the condition without moving on, so that a refused one can
            // still be quoted in the message; it is skipped only now.
            ++i;
        } else if (argument == "--before" && hasValue && compare) {
            options->Before = argv[++i];
        } else if (argument == "--after" && hasValue && compare) {
            options->After = argv[++i];
        } else if (argument == "--commentary" && command == "grade") {
            options->Commentary = true;
        } else if (argument == "--english" && (compare || boards)) {
            options->English = true;
        } else if (argument == "--json" && reports) {
            options->Json = true;
        } else if (argument == "--html" && hasValue && reports) {
            options->HtmlFile = argv[++i];
            // An empty name would look the same as the option not being given, and the page would
            // be dropped in silence.
            if (options->HtmlFile.empty()) return (*why = "--html: an empty file name", false);
        } else if (argument == "--csv" && hasValue && reports) {
            options->CsvFile = argv[++i];
            if (options->CsvFile.empty()) return (*why = "--csv: an empty file name", false);
        } else if (argument == "--list" && hasValue && !boards && reports &&
                   ReadCount(argv[i + 1], 0, (long)kMaxListed, &count)) {
            options->ListLimit = (size_t)count;
            ++i;
        } else if (argument == "--top" && hasValue && boards && ReadCount(argv[i + 1], 1, (long)kMaxBoards, &count)) {
            options->Top = (size_t)count;
            ++i;
        } else if (argument == "--pci-ids" && hasValue && (compare || boards || serve)) {
            options->PciIds = argv[++i];
            if (options->PciIds.empty()) return (*why = "--pci-ids: an empty file name", false);
        } else if (argument == "--jobs" && hasValue && !merge && ReadCount(argv[i + 1], 1, 1024, &count)) {
            options->Jobs = (int)count;
            ++i;
        } else if ((argument == "--progress" || argument == "--no-progress") && !merge) {
            options->Progress = argument == "--progress" ? FleetOptions::Shown : FleetOptions::Hidden;
        } else if (argument == "-" || (!argument.empty() && argument[0] != '-')) {
            // "-" alone is standard input. Any other argument with a leading dash is taken for an
            // option, so a file named "-x" has to be given as "./-x".
            options->Inputs.push_back(argument);
        } else {
            return (*why = WhyArgumentRefused(command, argument, hasValue ? argv[i + 1] : nullptr), false);
        }
    }
    if (options->Inputs.empty()) return (*why = merge ? "no REPORT" : "no INPUT", false);
    std::string onStandardOutput = options->Json ? "--json" : "";
    // At most one report can go to standard output. The first to claim it is remembered, and the
    // next is refused by both names: "--json and --html - would both write to standard output".
    for (auto file : {std::make_pair("--html -", &options->HtmlFile), std::make_pair("--csv -", &options->CsvFile)}) {
        if (*file.second != "-") continue;
        if (!onStandardOutput.empty())
            return (*why = onStandardOutput + " and " + file.first + " would both write to standard output", false);
        onStandardOutput = file.first;
    }
    // check can do without --dir, and merge takes no folder at all.
    if (options->Run == Command::Check || merge) return true;
    if (serve && (options->OverrideFolder.empty() || options->EditsFolder.empty()))
        return (*why = "serve needs --dir DIR and --edits FOLDER", false);
    // Grade, boards and serve come this way; serve has already passed its own test of the folder.
    if (!compare) return options->OverrideFolder.empty() ? (*why = command + " needs --dir DIR", false) : true;
    if (options->Before.empty() || options->After.empty())
        return (*why = "compare needs --before DIR and --after DIR", false);
    return true;
}
