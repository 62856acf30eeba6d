// vorn-fleet merge: the reports of compare --json over the shards of a population, added up
// into the report of the whole, in the order of the shards.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "bounded_lines.h"
#include "commands/commands.h"
#include "commands/finish.h"
#include "tallies/comparison_merge.h"
#include "tallies/comparison_read.h"

namespace {

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Adds up the reports, one a line, of each file in turn.
class Merge {
public:
    explicit Merge(const FleetOptions& options) : options_(options), merge_(StartComparisonMerge(options.ListLimit)) {
        merge_.Whole.Inputs = options.Inputs;
        merge_.Whole.Merged = true;
    }

    // False, with the reason said, on the first report that cannot be added.
    bool AddFile(const std::string& file) {
        std::unique_ptr<std::ifstream> opened;
        std::istream* stream = &std::cin;
        if (file != "-") {
            opened.reset(new std::ifstream(file, std::ios::binary));
            if (!*opened) return Refuse(file + ": " + std::strerror(errno));
            stream = opened.get();
        }
        BoundedLines lines = StartBoundedLines(*stream, kMaxReportBytes);
        std::string line;
        unsigned number = 0, reports = 0;
        for (;;) {
            LineRead read = ReadBoundedLine(lines, &line);
            if (read == LineRead::End) break;
            std::string where = file + ":" + std::to_string(++number);
            if (read == LineRead::Failed) return Refuse(where + ": cannot be read");
            if (read == LineRead::TooLong)
                return Refuse(where + ": longer than " + std::to_string(kMaxReportBytes >> 20) + " MiB");
            // A UTF-8 byte order mark, as Windows editors start a file with, is no part of the report.
            if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
            if (IsBlank(line)) continue;
            std::string why;
            if (!AddReportLine(&merge_, line, where, &why)) return Refuse(why);
            ++reports;
        }
        return reports > 0 || Refuse(file + ": holds no report");
    }

    // The reports of the whole, once every file is added; the exit status.
    int Write() const { return WriteReports(merge_.Whole, {options_.Json, options_.HtmlFile, options_.CsvFile}); }

private:
    bool Refuse(const std::string& what) { return (Fail(what), false); }

    const FleetOptions& options_;
    ComparisonMerge merge_;
};

}  // namespace

int RunMerge(const FleetOptions& options) {
    Merge merge(options);
    for (const std::string& file : options.Inputs)
        if (!merge.AddFile(file)) return 2;
    return merge.Write();
}
