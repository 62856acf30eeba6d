/*
 * Renders a comparison, writes it to standard output and, when a file is named, the page there
 * too, then turns the outcome into the exit status, where a failed write outranks refused PCs.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "reports.h"
#include "standard_options.h"

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "vorn-fleet: %s\n", what.c_str());
    return 2;
}

}  // namespace

int WriteReports(const Comparison& comparison, bool json, const std::string& htmlFile) {
    // "-": the page on standard output, in place of the text report.
    bool pageOut = htmlFile == "-";
    std::string report = pageOut ? ComparisonHtml(comparison) : json ? ComparisonJson(comparison)
                                                                     : ComparisonText(comparison);
    bool written = std::fwrite(report.data(), 1, report.size(), stdout) == report.size();
    if (!htmlFile.empty() && !pageOut) {
        std::ofstream html(htmlFile, std::ios::binary);
        html << ComparisonHtml(comparison);
        // Closing flushes what is still buffered, so the test after it covers those bytes too.
        html.close();
        if (!html) return Fail(htmlFile + ": cannot be written");
    }
    // The close stands first in the condition, so it happens even when the write had already
    // failed.
    if (!CloseStandardOutput() || !written)
        return Fail(std::string("cannot write the report: ") + std::strerror(errno));
    if (comparison.Refused == 0) return 0;
    std::fprintf(stderr, "vorn-fleet: %lu PCs refused\n", comparison.Refused);
    return 1;
}
