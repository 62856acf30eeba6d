/*
 * Grades described PCs on the simulated machine. LoadOverrideSet reads the override files from a
 * folder, DescribePc turns a source, either an INI profile or a line of JSON, into a machine or an
 * error, and GradePc sets up the simulator and runs the grading. GradeThisPc takes no arguments,
 * so the machine and overrides reach it only through what the sim calls set beforehand.
 */
#include "pc_grading.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "json_lines.h"
#include "profile.h"

namespace {

// Windows reads override files of any size; a run keeps them in memory, so a bound keeps a
// mistaken argument from filling it.
const size_t kMaxOverrideFileBytes = 16u << 20;

// A file that doesn't exist is a success with *present false. Another failure to open, such as
// denied access, is an error, so that the defaults don't silently take its place.
bool ReadOverrideFile(const std::string& path, std::string* text, bool* present, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    *present = file != nullptr;
    if (file == nullptr) {
        if (errno == ENOENT) return true;
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    // One byte more than the limit shows an overlong file without asking its size: 16777216 bytes
    // pass, and reading 16777217 means too long.
    text->resize(kMaxOverrideFileBytes + 1);
    size_t got = std::fread(&(*text)[0], 1, text->size(), file);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    text->resize(got);
    if (failed) *error = path + ": cannot be read";
    else if (got > kMaxOverrideFileBytes) *error = path + ": longer than 16 MiB";
    return !failed && got <= kMaxOverrideFileBytes;
}

}  // namespace

bool LoadOverrideSet(const std::string& folder, OverrideSet* set, std::string* error) {
    // A mistyped folder would otherwise grade everything with the defaults, unnoticed.
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        *error = folder + ": not a folder of override files";
        return false;
    }
    set->Folder = folder;
    // Lets a set be loaded again without keeping old files. After a failure it may hold only some
    // of the new ones.
    set->Files.Files.clear();
    // The names the library asks for, and the files they name in the folder.
    const char* const kFiles[][2] = {{".\\evalPerformance.ini", "evalPerformance.ini"},
                                     {".\\Tolkgameset.ini", "Tolkgameset.ini"}};
    for (const auto& file : kFiles) {
        std::string text;
        bool present = false;
        if (!ReadOverrideFile(folder + "/" + file[1], &text, &present, error)) return false;
        // An empty file still gets an entry; a missing one gets none.
        if (present) set->Files.Files.emplace_back(file[0], text);
    }
    return true;
}

DescribedPc DescribePc(const PcSource& source) {
    DescribedPc pc;
    // Here Text holds the error message, not a description of a PC.
    if (source.Type == PcSource::Unreadable) {
        pc.Error = source.Text;
        pc.Id = source.Line == 0 ? source.File : source.File + ":" + std::to_string(source.Line);
        return pc;
    }
    if (source.Type == PcSource::IniProfile) {
        ProfileReading reading = ParseProfile(source.File, source.Text);
        pc.Ok = reading.Ok;
        pc.Id = source.File;
        if (reading.Ok) pc.Machine = std::move(reading.Machine);
        else pc.Error = DescribeProfileError(reading.Error);
        return pc;
    }
    PcReading reading = ParseJsonLine(source.File, source.Line, source.Text);
    pc.Ok = reading.Ok;
    // Prefers the reading's own Id, even when the reading failed, and otherwise names the place,
    // such as "pcs.jsonl:12".
    pc.Id = !reading.Id.empty() ? reading.Id : source.File + ":" + std::to_string(source.Line);
    if (reading.Ok) pc.Machine = std::move(reading.Machine);
    else pc.Error = DescribeProfileError(reading.Error);
    return pc;
}

PcGrade GradePc(const sim::Machine& machine, const OverrideSet& overrides, bool withCommentary) {
    sim::UseProfileFiles(&overrides.Files);
    sim::SetCommentaryWanted(withCommentary);
    sim::Install(machine);
    PcGrade grade;
    grade.Result = GradeThisPc();
    // Taken after the grading, which is what produces the commentary.
    grade.Commentary = sim::TakeOutput();
    return grade;
}
