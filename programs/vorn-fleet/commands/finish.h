// How a command ends: what stopped it said, its reports written, and its exit status.
#pragma once

#include <string>

#include "reports/boards_reports.h"
#include "tallies/comparison.h"

// "vorn-fleet: WHAT" on standard error; 2, the status of a run that could not be made.
int Fail(const std::string& what);

// 1 when some PC was refused, as standard error then says; else 0.
int StatusOfRefused(unsigned long refused);

// The text or, with `json`, the JSON report on standard output, and the page into `htmlFile`
// unless it is empty; with `htmlFile` "-", the page on standard output instead of the report.
// The exit status: 2 when a report could not be written, 1 when the comparison refused PCs
// (each said on standard error), else 0.
int WriteReports(const Comparison& comparison, bool json, const std::string& htmlFile);
// The same for what the boards get.
int WriteBoardReports(const BoardsTally& tally, const BoardsView& view, bool json, const std::string& htmlFile);
