// Finds the override files in a folder as Windows finds them, and reads those it finds.
#include "override_folder.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "folder_files.h"

namespace sim {

// Looks the name up first and opens the file only when exactly one name matches; the outcome then
// follows from how the read went.
OverrideFileFound FindOverrideFile(const std::string& folder, const std::string& shownFolder,
                                   const OverrideFileName& file) {
    OverrideFileFound found;
    std::vector<std::string> names = NamesIgnoringCase(folder, file.InFolder);
    auto shown = [&shownFolder](const std::string& name) { return shownFolder.empty() ? name : shownFolder + "/" + name; };
    // `found` still holds its defaults here: Missing, with `Shown` empty.
    if (names.empty()) return found;
    found.Shown = shown(names.front());
    if (names.size() > 1) {
        // Refused before anything is read, so the choice never depends on the order of the names.
        // Three names are joined as "a, b and c".
        found.Result = OverrideFileFound::Refused;
        for (size_t i = 0; i < names.size(); ++i)
            found.Problem += (i == 0 ? "" : i + 1 < names.size() ? ", " : " and ") + shown(names[i]);
        found.Problem += std::string(": names of ") + file.Asked +
                         " that differ only in case, which Windows cannot hold in one folder: keep one";
        return found;
    }
    FileReading read = ReadBoundedRegularFile(folder + "/" + names.front(), kMaxOverrideFileBytes);
    if (read.Result == FileReading::Read) {
        found.Result = OverrideFileFound::Read;
        // Swapping moves the contents without copying what may be 16 MB.
        found.Text.swap(read.Text);
    } else if (read.Result == FileReading::NotAFile && std::string(read.Kind) == "a folder") {
        found.Result = OverrideFileFound::AFolder;
        found.Problem = found.Shown + ": a folder, not a file: Windows reads no override file there, so none of "
                                      "its entries are used";
    } else if (!(read.Result == FileReading::CannotOpen && read.Error == ENOENT)) {
        // A file that was listed but gone when opened (ENOENT) does not come here: it stays
        // Missing, though `Shown` is set. Other failures, such as a file over the bound, are
        // refused.
        found.Result = OverrideFileFound::Refused;
        found.Problem = found.Shown + ": " + FileProblem(read, kMaxOverrideFileBytes);
    }
    return found;
}

// Expects "/" as the separator; ReadWholeFile turns backslashes round first. `bytes` is changed
// only on success.
bool ReadFileAsWindowsFinds(const std::string& path, std::string* bytes) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<std::string> names = NamesIgnoringCase(folder, name);
    if (names.empty()) return false;
    // Several names differing in case are no refusal here, unlike in FindOverrideFile: with
    // "A.ini" and "a.ini" present, asking for "a.ini" reads that one, and asking for "A.INI" reads
    // the first listed.
    bool exact = std::find(names.begin(), names.end(), name) != names.end();
    FileReading read = ReadBoundedRegularFile(folder + "/" + (exact ? name : names.front()), kMaxOverrideFileBytes);
    if (read.Result != FileReading::Read) return false;
    bytes->swap(read.Text);
    return true;
}

}  // namespace sim
