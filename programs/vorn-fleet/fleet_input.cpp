/*
 * Turns the command's arguments into a stream of PCs, one source text at a time. Open must run
 * first: it expands folders into a flat list of paths, each with any problem already found. Next
 * then walks that list, giving one PC for a profile and one for each line of a JSON Lines input,
 * whose reading position is kept between calls. What cannot be read comes out as an Unreadable
 * source in its place in the order, so one bad file does not end the run. The encoding at the end
 * carries a source to a worker and back.
 */
#include "fleet_input.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "worker_wire.h"

namespace fs = std::filesystem;

namespace {

// Whether the name ends in `end` (lower case), whatever the case of the name: Windows
// names PC1.INI and pc1.ini alike.
bool EndsWith(const std::string& text, const std::string& end) {
    // Without this the unsigned subtraction below would wrap for a name shorter than the ending.
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower((unsigned char)text[text.size() - end.size() + i]) != end[i]) return false;
    return true;
}

bool IsJsonLines(const std::string& path) { return path == "-" || EndsWith(path, ".jsonl"); }

// The profiles below `folder` and what is wrong with each entry that should have given one
// and cannot: a subfolder that cannot be read, a *.ini link that leads nowhere, a *.ini that
// is neither a file nor a folder. Symbolic links to folders are not followed.
void SearchFolder(const fs::path& folder, std::vector<FoundPath>* found) {
    std::error_code failure;
    fs::directory_iterator walk(folder, failure);
    for (; !failure && walk != fs::directory_iterator(); walk.increment(failure)) {
        const fs::directory_entry& entry = *walk;
        std::string path = entry.path().string();
        std::error_code error;
        // The link's own status, not its target's, so a link back to a parent folder cannot make
        // the search endless.
        fs::file_status own = entry.symlink_status(error);
        if (!error && fs::is_directory(own)) {
            SearchFolder(entry.path(), found);
            continue;
        }
        // Tested after folders, so a subfolder is searched whatever its name.
        if (!EndsWith(entry.path().filename().string(), ".ini")) continue;
        fs::file_status target = error ? own : entry.status(error);
        if (error) found->push_back({path, error.message()});
        else if (fs::is_regular_file(target)) found->push_back({path, ""});
        else if (!fs::is_directory(target)) found->push_back({path, "not a file"});
    }
    // Entries found before the failure stay in the list; the folder itself is added as one more
    // refused path.
    if (failure) found->push_back({folder.string(), failure.message()});
}

PcSource Unreadable(const std::string& file, unsigned line, const std::string& what) {
    PcSource source;
    source.Type = PcSource::Unreadable;
    source.File = file;
    source.Line = line;
    source.Text = line == 0 ? file + ": " + what : file + ":" + std::to_string(line) + ": " + what;
    return source;
}

}  // namespace

bool FleetInput::Open(const std::vector<std::string>& arguments, std::string* error) {
    for (const std::string& argument : arguments) {
        std::error_code failure;
        // A path that does not exist is not a folder either: it is listed as a file, and Next
        // refuses it when it cannot be opened.
        if (argument != "-" && fs::is_directory(argument, failure)) {
            // A folder that cannot be read at all is no input: the run is not made.
            fs::directory_iterator probe(argument, failure);
            if (failure) {
                *error = argument + ": " + failure.message();
                return false;
            }
            std::vector<FoundPath> found;
            SearchFolder(argument, &found);
            // A directory is read in no set order, so sorting makes runs repeatable. It compares
            // bytes (PC10.ini comes before PC2.ini) and stays within one argument; a file reached
            // through two arguments is listed twice.
            std::sort(found.begin(), found.end(),
                      [](const FoundPath& a, const FoundPath& b) { return a.Path < b.Path; });
            paths_.insert(paths_.end(), found.begin(), found.end());
        } else {
            paths_.push_back({argument, ""});
        }
    }
    return true;
}

void FleetInput::CloseJsonFile() {
    inJson_ = false;
    jsonFile_.reset();
}

// False only at the end of the lines, with the file closed. A refused line gives true and leaves
// the file open, so the next call goes on from there.
bool FleetInput::NextJsonLine(PcSource* source) {
    LineRead read = ReadNextJsonLine(json_);
    if (read == LineRead::End) {
        CloseJsonFile();
        return false;
    }
    if (read == LineRead::Failed) {
        *source = Unreadable(json_.Name, json_.Line, "cannot be read");
        return true;
    }
    if (read == LineRead::TooLong) {
        *source = Unreadable(json_.Name, json_.Line, "line longer than 1 MiB");
        return true;
    }
    source->Type = PcSource::JsonLine;
    source->File = json_.Name;
    source->Line = json_.Line;
    source->Text.swap(json_.Text);
    return true;
}

bool FleetInput::Next(PcSource* source) {
    for (;;) {
        // At the end of the lines this falls through to the next path, so an empty JSON Lines file
        // gives no PC.
        if (inJson_ && NextJsonLine(source)) return true;
        if (nextPath_ >= paths_.size()) return false;
        const FoundPath& found = paths_[nextPath_++];
        const std::string& path = found.Path;
        if (!found.Problem.empty()) {
            *source = Unreadable(path, 0, found.Problem);
            return true;
        }
        if (IsJsonLines(path)) {
            std::istream* stream = &std::cin;
            if (path != "-") {
                jsonFile_.reset(new std::ifstream(path, std::ios::binary));
                if (!*jsonFile_) {
                    // Taken before the stream is destroyed, which could change errno.
                    std::string what = std::strerror(errno);
                    jsonFile_.reset();
                    *source = Unreadable(path, 0, what);
                    return true;
                }
                stream = jsonFile_.get();
            }
            json_ = StartJsonLines(*stream, path);
            inJson_ = true;
            continue;
        }
        FileReading profile = ReadBoundedFile(path, kMaxProfileBytes);
        if (profile.Result != FileReading::Read) {
            *source = Unreadable(path, 0, FileProblem(profile, kMaxProfileBytes));
            return true;
        }
        source->Type = PcSource::IniProfile;
        source->File = path;
        // Cleared because the caller may pass a source that last held a JSON line.
        source->Line = 0;
        source->Text.swap(profile.Text);
        return true;
    }
}

std::string FileProblem(const FileReading& file, size_t limit) {
    if (file.Result == FileReading::CannotOpen) return std::strerror(file.Error);
    if (file.Result == FileReading::CannotRead) return "cannot be read";
    // Whole MiB, rounded down: 1048576 >> 20 gives 1.
    return "longer than " + std::to_string(limit >> 20) + " MiB";
}

std::string EncodePcSource(const PcSource& source) {
    std::string record;
    PutNumber(&record, source.Type);
    PutNumber(&record, source.Line);
    PutBytes(&record, source.File);
    PutBytes(&record, source.Text);
    return record;
}

bool DecodePcSource(const std::string& record, PcSource* source) {
    WireReader wire(record);
    uint32_t type;
    // Checked before the cast, which relies on Unreadable being the last kind: 2 passes, 3 is
    // refused.
    if (!wire.Number(&type) || type > PcSource::Unreadable) return false;
    source->Type = (PcSource::Kind)type;
    // Fields are read in the order EncodePcSource puts them, and bytes left over refuse the
    // record. On false, the source may be partly filled.
    return wire.Number(&source->Line) && wire.Bytes(&source->File) && wire.Bytes(&source->Text) && wire.AtEnd();
}
