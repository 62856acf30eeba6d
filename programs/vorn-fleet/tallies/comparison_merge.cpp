// Adds up the comparisons of shards, each read back from its report, refusing what cannot be
// part of one population's comparison.
#include "tallies/comparison_merge.h"

#include "tallies/comparison_read.h"

namespace {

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

bool Refuse(const std::string& where, const std::string& what, std::string* why) {
    *why = where + ": " + what;
    return false;
}

}  // namespace

ComparisonMerge StartComparisonMerge(size_t listLimit) {
    ComparisonMerge merge;
    merge.Whole.ListLimit = listLimit;
    return merge;
}

bool AddReportLine(ComparisonMerge* merge, std::string& line, const std::string& where, std::string* why) {
    Comparison part;
    std::string what;
    if (!ParseReport(line, &part, &what)) return Refuse(where, what, why);
    Comparison& whole = merge->Whole;
    if (merge->First.empty()) {
        merge->First = where;
        whole.BeforeSet = part.BeforeSet;
        whole.AfterSet = part.AfterSet;
        whole.Differing = part.Differing;
        whole.DifferingEntries = part.DifferingEntries;
        // AddComparison adds the first report's shards too.
        whole.Shards = 0;
    }
    std::string differs = SetDifference("before", part.BeforeSet, whole.BeforeSet, merge->First);
    if (differs.empty()) differs = SetDifference("after", part.AfterSet, whole.AfterSet, merge->First);
    if (!differs.empty()) return Refuse(where, "other override files than " + merge->First + ": " + differs, why);
    // The same files make the same entries differ; a report that says otherwise was not
    // written by compare over them.
    if (part.Differing != whole.Differing || part.DifferingEntries != whole.DifferingEntries)
        return Refuse(where, "differingEntries: not those of " + merge->First + ", over the same override files", why);
    // Each shard lists its own first moved PCs; the whole's first N are among them only
    // when every shard lists N or more.
    if (part.ListLimit < whole.ListLimit)
        return Refuse(where,
                      "lists the first " + std::to_string(part.ListLimit) + " moved PCs (compare --list " +
                          std::to_string(part.ListLimit) + "), fewer than merge --list " +
                          std::to_string(whole.ListLimit),
                      why);
    std::string past = Keep("movedPcs", part.FirstMoved, whole.FirstMoved.size(), whole.ListLimit, &merge->Kept);
    if (past.empty())
        past = Keep("refusedPcs", part.FirstRefused, whole.FirstRefused.size(), whole.ListLimit, &merge->Kept);
    if (!past.empty())
        return Refuse(where,
                      past + ": the PCs listed up to it take more than merge keeps (" +
                          std::to_string(kMaxKeptBytes >> 20) + " MiB); a shorter merge --list keeps fewer",
                      why);
    if (!AddComparison(whole, part, &what)) return Refuse(where, what, why);
    return true;
}
