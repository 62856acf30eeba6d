// The commands of vorn-fleet (grade, compare, boards, check, merge) over their parsed options.
#pragma once

#include <string>
#include <vector>

struct FleetOptions {
    bool Compare = false;
    bool Check = false;
    bool Merge = false;  // Inputs are compare's reports
    bool Boards = false;
    std::string Before;  // grade, boards and check: the --dir folder
    std::string After;
    std::vector<std::string> Inputs;
    bool Commentary = false;
    bool English = false;  // compare: the differing commentary lines in English; boards: the routes' lines
    bool Json = false;
    std::string HtmlFile;
    size_t ListLimit = 20;
    // boards: the boards the table shows, and those the JSON lists when given.
    size_t Top = 10;
    bool TopGiven = false;
    // compare and boards: the PCI ID database that names the boards; "" for Debian's, which
    // may be missing.
    std::string PciIds;
    int Jobs = 0;  // 0: one worker per available processor
    // The progress line on standard error: Auto, when standard error is a terminal.
    enum ProgressChoice { Auto, Shown, Hidden };
    ProgressChoice Progress = Auto;
};

// Each returns the exit status.
int RunGrade(const FleetOptions& options);
int RunCompare(const FleetOptions& options);
int RunBoards(const FleetOptions& options);
int RunCheck(const FleetOptions& options);
int RunMerge(const FleetOptions& options);  // fleet_merge.cpp
