// A command's end: its failure said, its reports, page and CSV written, its exit status.
#include "commands/finish.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "reports/comparison_reports.h"
#include "standard_options.h"

namespace {

// What a run writes besides its report: the page or the CSV, into the file named, or on
// standard output ("-") in place of the report; "" for none.
struct SideOutput {
    const std::string& File;
    std::function<std::string()> Render;
};

bool WriteFile(const std::string& name, const std::string& content) {
    std::ofstream file(name, std::ios::binary);
    file << content;
    file.close();
    return !!file;
}

// The report (text or JSON) on standard output, unless a side output takes its place there,
// and each side output into its file.
int WriteAll(const std::function<std::string()>& report, const std::vector<SideOutput>& sides, unsigned long refused) {
    const SideOutput* onStandardOutput = nullptr;
    for (const SideOutput& side : sides)
        if (side.File == "-") onStandardOutput = &side;
    std::string out = onStandardOutput != nullptr ? onStandardOutput->Render() : report();
    bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    for (const SideOutput& side : sides)
        if (!side.File.empty() && &side != onStandardOutput && !WriteFile(side.File, side.Render()))
            return Fail(side.File + ": cannot be written");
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
    std::fprintf(stderr, "vorn-fleet: %lu %s refused\n", refused, refused == 1 ? "PC" : "PCs");
    return 1;
}

int WriteReports(const Comparison& comparison, const ReportFiles& files) {
    return WriteAll([&] { return files.Json ? ComparisonJson(comparison) : ComparisonText(comparison); },
                    {{files.Html, [&] { return ComparisonHtml(comparison); }},
                     {files.Csv, [&] { return ComparisonCsv(comparison); }}},
                    comparison.Refused);
}

int WriteBoardReports(const BoardsTally& tally, const BoardsView& view, const ReportFiles& files) {
    return WriteAll([&] { return files.Json ? BoardsJson(tally) : BoardsText(tally, view); },
                    {{files.Html, [&] { return BoardsHtml(tally, view); }}, {files.Csv, [&] { return BoardsCsv(tally); }}},
                    tally.Refused);
}
