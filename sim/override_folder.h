// An override file as Windows finds it in a folder: by its name whatever the case of its
// letters, and only when it is a file. What the tools that read a folder of override files
// make of what they find there.
#pragma once

#include <cstddef>
#include <string>

#include "override_file_text.h"

namespace sim {

// Windows reads override files of any size; a tool holds them in memory, so a bound keeps a
// mistaken folder from filling it.
const size_t kMaxOverrideFileBytes = 16u << 20;

struct OverrideFileFound {
    enum Outcome {
        Missing,  // the normal case: the library reads every default
        Read,     // Text holds the file
        AFolder,  // Windows opens no file there: graded as Missing, with the warning in Problem
        Refused,  // Problem says why, as "FILE: what is wrong"; nothing is graded
    };
    Outcome Result = Missing;
    std::string Shown;    // the file as the user named its folder, by its name in the folder
    std::string Text;     // Read: the file's bytes
    std::string Problem;  // AFolder: the warning, Refused: the refusal; each without a line break
};

// `file` in `folder`, shown as in `shownFolder` ("" for the current directory). Two names of
// the file that differ only in case are refused: Windows cannot hold both in one folder, so
// which the players' PCs would have is not known. Nothing that can block is opened (a FIFO).
OverrideFileFound FindOverrideFile(const std::string& folder, const std::string& shownFolder,
                                   const OverrideFileName& file);

// The bytes of the file at `path` ("FOLDER/NAME") as Windows opens it: NAME in FOLDER whatever
// its case, that very case first where a folder that tells case apart holds several. False
// when there is no such file, or it cannot be read within the bound.
bool ReadFileAsWindowsFinds(const std::string& path, std::string* bytes);

}  // namespace sim
