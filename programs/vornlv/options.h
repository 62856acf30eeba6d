// What vornlv.exe was asked to do.
#pragma once

#include <string>

enum class VornlvMode {
    Grade,    // grade through Vorn.dll and print the commentary, as a game would see it
    Profile,  // write this PC's machine profile; grade nothing
    Version,  // print vornlv's version; nothing else may be asked with it
};

struct VornlvOptions {
    VornlvMode Mode = VornlvMode::Grade;
    bool Json = false;     // Grade: one JSON object; Profile: one JSON line
    bool English = false;  // Grade: the commentary in English
    bool IdGiven = false;
    std::string Id;
    std::string ProfileFile;  // Profile: empty for standard output (given as "-" or not at all)
};

extern const char kVornlvUsage[];

// False, with `*what` naming the fault, for arguments that ask nothing vornlv does.
bool ReadVornlvOptions(int argc, char** argv, VornlvOptions* options, std::string* what);
