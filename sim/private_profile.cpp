// GetPrivateProfileIntA over real files, with the platform's reading of them (held to
// Windows' answers, and to Wine's where the two agree, by the corpus in
// tests/data/profile_cases.txt):
// - the file is found in its folder whatever the case of its name, and only a file is read
//   (nothing that could keep the caller waiting, as a FIFO would);
// - the file's bytes become the text the ANSI functions see as override_file_text.h says: UTF-16LE
//   with its byte order mark is converted to code page 936; no other mark is recognised;
// - a line ends at any carriage return or line feed;
// - blanks around lines, names and values are dropped, in the file and in the names asked for;
// - "[name]" up to the last "]" starts a section; a "[" line without "]" is an ordinary line;
// - a line without "=" is a key without a value, which hides later keys of its name;
// - names match without regard to case, up to a NUL; only the first matching section is
//   searched, and its first matching key wins;
// - one pair of matching quotes is taken off, at most 29 characters of the value are read,
//   and the number is read with an optional sign and the lower-case prefixes 0x, 0o and 0b,
//   stopping at the first other character and wrapping modulo 2^32.
// A file is read once into an OverrideFileIndex for each content it has: override files held in
// memory when their set is put in use, files on disk at each call (a changed file is read
// again).
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "override_folder.h"
#include "override_file_index.h"
#include "override_file_text.h"
#include "sim.h"

namespace {

// Relative ".\\name" paths are resolved against the current directory, as on Windows, where
// the name is found whatever its case.
bool ReadWholeFile(const char* fileName, std::string* bytes) {
    std::string path = fileName;
    for (char& c : path)
        if (c == '\\') c = '/';
    return sim::ReadFileAsWindowsFinds(path, bytes);
}

// The indexes of the file contents read last, so that a run over many PCs reads each
// override file once. A few entries cover the files of the two sets a comparison grades.
class IndexCache {
  public:
    std::shared_ptr<const sim::OverrideFileIndex> Of(const std::string& bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
            if (entry->first != bytes) continue;
            entries_.splice(entries_.begin(), entries_, entry);
            return entries_.front().second;
        }
        auto index = std::make_shared<const sim::OverrideFileIndex>(sim::OverrideFileText(bytes));
        entries_.emplace_front(bytes, index);
        if (entries_.size() > kEntries) entries_.pop_back();
        return index;
    }

  private:
    static const size_t kEntries = 8;
    std::mutex mutex_;
    std::list<std::pair<std::string, std::shared_ptr<const sim::OverrideFileIndex>>> entries_;
};

IndexCache& Cache() {
    static IndexCache cache;
    return cache;
}

// An index for each file of the held set in use, made when the set was put in use.
std::vector<std::pair<std::string, std::shared_ptr<const sim::OverrideFileIndex>>> g_heldIndexes;

}  // namespace

namespace sim {
namespace detail {

void ReadOverrideFiles(const OverrideFiles* files) {
    g_heldIndexes.clear();
    if (files == nullptr) return;
    for (const auto& file : files->Files) g_heldIndexes.emplace_back(file.first, Cache().Of(file.second));
}

}  // namespace detail
}  // namespace sim

namespace {

// The file as the profile functions see it now: the held set's, or the one on disk.
std::shared_ptr<const sim::OverrideFileIndex> IndexOfFile(const char* fileName) {
    if (sim::detail::OverrideFilesInUse() != nullptr) {
        for (const auto& held : g_heldIndexes)
            if (held.first == fileName) return held.second;
        return nullptr;
    }
    std::string bytes;
    if (!ReadWholeFile(fileName, &bytes)) return nullptr;
    return Cache().Of(bytes);
}

}  // namespace

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    std::string read = std::string(fileName ? fileName : "") + "|" + (section ? section : "") + "|" + (key ? key : "");
    // Every grading asks for a few entries: nothing is made for the record of calls unless it is kept.
    if (sim::detail::CallsRecorded())
        sim::detail::RecordCall("GetPrivateProfileIntA", read.c_str(), std::to_string(defaultValue).c_str());
    sim::detail::MutableTrace().ProfileReads.push_back(std::move(read));
    if (section == nullptr || key == nullptr || fileName == nullptr) return (UINT)defaultValue;
    sim::detail::RecordEntryAsked(fileName, section, key);
    std::shared_ptr<const sim::OverrideFileIndex> index = IndexOfFile(fileName);
    return index ? index->Int(section, key, defaultValue) : (UINT)defaultValue;
}

namespace sim {

bool ProfileFileAnswers(const char* fileName, const char* section, const char* key) {
    std::shared_ptr<const OverrideFileIndex> index = IndexOfFile(fileName);
    UINT number;
    return index && index->Find(section, key, &number);
}

}  // namespace sim
