// A command's end: its failure said, its reports and page written, its exit status.
#include "commands/finish.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

#include "reports/comparison_reports.h"
#include "standard_options.h"

namespace {

// The report (text or JSON) on standard output and the page into `htmlFile` unless it is
// empty; with `htmlFile` "-", the page on standard output in place of the report.
int WriteReportAndPage(const std::function<std::string()>& report, const std::function<std::string()>& page,
                       const std::string& htmlFile, unsigned long refused) {
    bool pageOut = htmlFile == "-";
    std::string out = pageOut ? page() : report();
    bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    if (!htmlFile.empty() && !pageOut) {
        std::ofstream html(htmlFile, std::ios::binary);
        html << page();
        html.close();
        if (!html) return Fail(htmlFile + ": cannot be written");
    }
    if (!CloseStandardOutput() || !written)
        return Fail(std::string("cannot write the report: ") + std::strerror(errno));
    return StatusOfRefused(refused);
}

}  // namespace

int Fail(const std::string& what) {
    std::fprintf(stderr, "vorn-fleet: %s\n", what.c_str());
    return 2;
}

int StatusOfRefused(unsigned long refused) {
    if (refused == 0) return 0;
    std::fprintf(stderr, "vorn-fleet: %lu PCs refused\n", refused);
    return 1;
}

int WriteReports(const Comparison& comparison, bool json, const std::string& htmlFile) {
    return WriteReportAndPage(
        [&] { return json ? ComparisonJson(comparison) : ComparisonText(comparison); },
        [&] { return ComparisonHtml(comparison); }, htmlFile, comparison.Refused);
}

int WriteBoardReports(const BoardsTally& tally, const BoardsView& view, bool json, const std::string& htmlFile) {
    return WriteReportAndPage([&] { return json ? BoardsJson(tally, view) : BoardsText(tally, view); },
                              [&] { return BoardsHtml(tally, view); }, htmlFile, tally.Refused);
}
