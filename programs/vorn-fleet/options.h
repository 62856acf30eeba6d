// vorn-fleet's command line: which command, and the options it was given, read from the
// arguments; and each command's usage.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class Command { Grade, Compare, Boards, Check, Merge, Serve };

struct FleetOptions {
    Command Run = Command::Grade;
    std::string OverrideFolder;  // grade, boards, check and serve: --dir
    std::string EditsFolder;     // serve: --edits
    // serve: --listen ADDR:PORT; port 0 for a free one.
    std::string ListenAddress = "127.0.0.1";
    int ListenPort = 0;
    std::string Before, After;   // compare
    std::vector<std::string> Inputs;  // merge: compare's reports
    bool Commentary = false;
    bool English = false;  // compare: the differing commentary lines in English; boards: the routes' lines
    bool Json = false;
    std::string HtmlFile;
    std::string CsvFile;  // compare, boards and merge
    size_t ListLimit = 20;
    // boards: the boards the text's table shows; the JSON, the page and the CSV hold them all.
    size_t Top = 10;
    // compare, boards and serve: the PCI ID database that names the boards; "" for Debian's, which
    // may be missing.
    std::string PciIds;
    int Jobs = 0;  // 0: one worker per available processor
    // The progress line on standard error: Auto, when standard error is a terminal.
    enum ProgressChoice { Auto, Shown, Hidden };
    ProgressChoice Progress = Auto;
};

// The command `name` names, if it is one.
bool IsCommand(const std::string& name);

// Every command's usage, or only that of `command` when it is one.
std::string Usage(const std::string& command = "");

// False on arguments that make no run; `why` then says what is wrong.
bool ReadOptions(int argc, char** argv, FleetOptions* options, std::string* why);
