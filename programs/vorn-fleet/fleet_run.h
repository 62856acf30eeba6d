// The commands of vorn-fleet (grade, compare, check, merge) over their parsed options.
#pragma once

#include <string>
#include <vector>

struct FleetOptions {
    bool Compare = false;
    bool Check = false;
    bool Merge = false;  // Inputs are compare's reports
    std::string Before;  // grade and check: the --dir folder
    std::string After;
    std::vector<std::string> Inputs;
    bool Commentary = false;
    bool English = false;  // compare: the differing commentary lines in English
    bool Json = false;
    std::string HtmlFile;
    size_t ListLimit = 20;
    int Jobs = 0;  // 0: one worker per available processor
    // The progress line on standard error: Auto, when standard error is a terminal.
    enum ProgressChoice { Auto, Shown, Hidden };
    ProgressChoice Progress = Auto;
};

// Each returns the exit status.
int RunGrade(const FleetOptions& options);
int RunCompare(const FleetOptions& options);
int RunCheck(const FleetOptions& options);
int RunMerge(const FleetOptions& options);  // fleet_merge.cpp
