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
#include "tallies/comparison_read.h"

namespace {

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// What merge keeps of the PCs it lists is at most what one report holds, so that the merged
// report can be merged again, whatever the number of reports.
const size_t kMaxKeptBytes = kMaxReportBytes;

// The memory a listed PC takes: its texts and what holds them.
size_t KeptBytes(const MovedPc& pc) {
    size_t bytes = sizeof pc + pc.Id.size();
    for (const std::string& line : pc.DifferingLines) bytes += sizeof line + line.size();
    return bytes;
}

size_t KeptBytes(const RefusedPc& pc) { return sizeof pc + pc.Id.size() + pc.Message.size(); }

// Adds to `kept` the PCs of `list` that `listed` of `limit` leaves room for; "" when they fit
// in kMaxKeptBytes, else the field of the first that does not.
template <typename Pc>
std::string Keep(const char* field, const std::vector<Pc>& list, size_t listed, size_t limit, size_t* kept) {
    for (size_t i = 0; i < list.size() && listed + i < limit; ++i) {
        size_t bytes = KeptBytes(list[i]);
        if (bytes > kMaxKeptBytes - *kept) return std::string(field) + "[" + std::to_string(i) + "]";
        *kept += bytes;
    }
    return "";
}

// How the override set of a side differs from that of the first report, or "" when it is the
// same.
std::string SetDifference(const char* side, const OverrideRecord& set, const OverrideRecord& first,
                          const std::string& firstReport) {
    std::string in = std::string(side) + ": ";
    if (set.Folder != first.Folder) return in + "the folder " + set.Folder + ", not " + first.Folder;
    for (const auto& file : set.Files) {
        auto found = first.Files.find(file.first);
        if (found == first.Files.end()) return in + file.first + ", which " + firstReport + " has not";
        if (found->second != file.second) return in + file.first + " differs";
    }
    for (const auto& file : first.Files)
        if (!set.Files.count(file.first)) return in + "no " + file.first;
    return "";
}

// Adds up the reports, one a line, of each file in turn.
class Merge {
public:
    explicit Merge(const FleetOptions& options) : options_(options) { whole_.ListLimit = options.ListLimit; }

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
            if (!AddReport(line, where)) return false;
            ++reports;
        }
        return reports > 0 || Refuse(file + ": holds no report");
    }

    // The reports of the whole, once every file is added; the exit status.
    int Write() const { return WriteReports(whole_, options_.Json, options_.HtmlFile); }

private:
    bool Refuse(const std::string& what) { return (Fail(what), false); }

    bool AddReport(std::string& line, const std::string& where) {
        Comparison part;
        std::string what;
        if (!ParseReport(line, &part, &what)) return Refuse(where + ": " + what);
        if (first_.empty()) {
            first_ = where;
            whole_.BeforeSet = part.BeforeSet;
            whole_.AfterSet = part.AfterSet;
        }
        std::string differs = SetDifference("before", part.BeforeSet, whole_.BeforeSet, first_);
        if (differs.empty()) differs = SetDifference("after", part.AfterSet, whole_.AfterSet, first_);
        if (!differs.empty()) return Refuse(where + ": other override files than " + first_ + ": " + differs);
        // Each shard lists its own first moved PCs; the whole's first N are among them only
        // when every shard lists N or more.
        if (part.ListLimit < whole_.ListLimit)
            return Refuse(where + ": lists the first " + std::to_string(part.ListLimit) + " moved PCs (compare --list " +
                          std::to_string(part.ListLimit) + "), fewer than merge --list " +
                          std::to_string(whole_.ListLimit));
        std::string past = Keep("movedPcs", part.FirstMoved, whole_.FirstMoved.size(), whole_.ListLimit, &kept_);
        if (past.empty())
            past = Keep("refusedPcs", part.FirstRefused, whole_.FirstRefused.size(), whole_.ListLimit, &kept_);
        if (!past.empty())
            return Refuse(where + ": " + past + ": the PCs listed up to it take more than merge keeps (" +
                          std::to_string(kMaxKeptBytes >> 20) + " MiB); a shorter merge --list keeps fewer");
        std::string why;
        if (!AddComparison(whole_, part, &why)) return Refuse(where + ": " + why);
        return true;
    }

    const FleetOptions& options_;
    Comparison whole_;
    std::string first_;  // FILE:LINE of the first report
    size_t kept_ = 0;    // KeptBytes of the PCs whole_ lists
};

}  // namespace

int RunMerge(const FleetOptions& options) {
    Merge merge(options);
    for (const std::string& file : options.Inputs)
        if (!merge.AddFile(file)) return 2;
    return merge.Write();
}
