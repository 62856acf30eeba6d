#include "console/compare_view.h"

#include "reports/comparison_reports.h"
#include "tallies/comparison_read.h"

namespace console {

bool CompareView(std::string report, const std::vector<std::string>& inputs, std::string* html, std::string* error) {
    // The report as compare writes it ends in a line break, which the parser does not take.
    if (!report.empty() && report.back() == '\n') report.pop_back();
    Comparison comparison;
    if (!ParseReport(report, &comparison, error)) return false;
    comparison.Inputs = inputs;
    *html = ComparisonSections(comparison);
    return true;
}

}  // namespace console
