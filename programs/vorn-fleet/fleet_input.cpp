#include "fleet_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "worker_wire.h"

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsJsonLines(const std::string& path) { return path == "-" || EndsWith(path, ".jsonl"); }

// The *.ini files below a folder, in the order of their paths.
bool SearchFolder(const std::string& folder, std::vector<std::string>* found, std::string* error) {
    std::vector<std::string> profiles;
    std::error_code failure;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, failure);
    for (; !failure && walk != fs::recursive_directory_iterator(); walk.increment(failure)) {
        const fs::directory_entry& entry = *walk;
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && EndsWith(entry.path().filename().string(), ".ini"))
            profiles.push_back(entry.path().string());
    }
    if (failure) {
        *error = folder + ": " + failure.message();
        return false;
    }
    std::sort(profiles.begin(), profiles.end());
    found->insert(found->end(), profiles.begin(), profiles.end());
    return true;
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
        if (argument != "-" && fs::is_directory(argument, failure)) {
            if (!SearchFolder(argument, &paths_, error)) return false;
        } else {
            paths_.push_back(argument);
        }
    }
    return true;
}

void FleetInput::CloseJsonFile() {
    inJson_ = false;
    jsonFile_.reset();
}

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
        if (inJson_ && NextJsonLine(source)) return true;
        if (nextPath_ >= paths_.size()) return false;
        const std::string& path = paths_[nextPath_++];
        if (IsJsonLines(path)) {
            std::istream* stream = &std::cin;
            if (path != "-") {
                jsonFile_.reset(new std::ifstream(path, std::ios::binary));
                if (!*jsonFile_) {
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
        source->Line = 0;
        source->Text.swap(profile.Text);
        return true;
    }
}

std::string FileProblem(const FileReading& file, size_t limit) {
    if (file.Result == FileReading::CannotOpen) return std::strerror(file.Error);
    if (file.Result == FileReading::CannotRead) return "cannot be read";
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
    if (!wire.Number(&type) || type > PcSource::Unreadable) return false;
    source->Type = (PcSource::Kind)type;
    return wire.Number(&source->Line) && wire.Bytes(&source->File) && wire.Bytes(&source->Text) && wire.AtEnd();
}
