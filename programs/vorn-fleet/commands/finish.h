// How a command ends: what stopped it said, its reports written, and its exit status.
#pragma once

#include <string>

#include "reports/boards_reports.h"
#include "tallies/comparison.h"

// "vorn-fleet: WHAT" on standard error; 2, the status of a run that could not be made.
int Fail(const std::string& what);

// 1 when some PC was refused, as standard error then says; else 0.
int StatusOfRefused(unsigned long refused);

// What a run writes: the text or, with Json, the JSON report on standard output; the page
// into Html and the CSV into Csv unless they are empty; either of them "-": it on standard
// output in place of the report.
struct ReportFiles {
    bool Json = false;
    std::string Html, Csv;
};

// The exit status: 2 when a report could not be written, 1 when the run refused PCs (each
// said on standard error), else 0.
int WriteReports(const Comparison& comparison, const ReportFiles& files);
// The same for what the boards get.
int WriteBoardReports(const BoardsTally& tally, const BoardsView& view, const ReportFiles& files);
