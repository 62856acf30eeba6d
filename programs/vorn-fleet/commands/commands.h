// The commands of vorn-fleet over their parsed options, one file each; each returns the exit
// status.
#pragma once

#include "options.h"

int RunGrade(const FleetOptions& options);
int RunCompare(const FleetOptions& options);
int RunBoards(const FleetOptions& options);
int RunCheck(const FleetOptions& options);
int RunMerge(const FleetOptions& options);
int RunServe(const FleetOptions& options);
