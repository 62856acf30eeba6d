// Reads vornlv.exe's arguments into what it was asked to do, and its usage.
#include "options.h"

#include <string.h>

// Reads argv in one pass from left to right, then checks the combinations that need the whole
// line. The first fault ends the reading: Refuse stores its message and gives back the false that
// the reader returns, so the options may then be half filled. main prints that message with this
// usage text after it.
const char kVornlvUsage[] =
    "usage: vornlv [--english]                    grade this PC and print the commentary\n"
    "       vornlv --json [--id ID] [--english]   grade it and write the result as one JSON object\n"
    "       vornlv --profile [FILE] [--json [--id ID]]\n"
    "                                             write this PC's machine profile (INI, or one JSON\n"
    "                                             line) to FILE or standard output (-); grades nothing\n"
    "       vornlv --version                      print vornlv's version\n";

namespace {

bool Refuse(std::string* what, const std::string& message) {
    *what = message;
    return false;
}

}  // namespace

bool ReadVornlvOptions(int argc, char** argv, VornlvOptions* options, std::string* what) {
    bool fileGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--version") {
            // Testing argc refuses company on either side, so no other option can change the Mode
            // set here.
            if (argc != 2) return Refuse(what, "--version is asked alone");
            options->Mode = VornlvMode::Version;
        } else if (argument == "--profile") {
            if (options->Mode == VornlvMode::Profile) return Refuse(what, "--profile given twice");
            options->Mode = VornlvMode::Profile;
        } else if (argument == "--json") {
            if (options->Json) return Refuse(what, "--json given twice");
            options->Json = true;
        } else if (argument == "--english") {
            if (options->English) return Refuse(what, "--english given twice");
            options->English = true;
        } else if (argument == "--id") {
            if (options->IdGiven) return Refuse(what, "--id given twice");
            if (i + 1 >= argc) return Refuse(what, "--id needs a value");
            options->IdGiven = true;
            // The next argument is taken whatever it looks like: in "--id --json" the ID is
            // "--json" and Json stays false.
            options->Id = argv[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {  // "-" alone is standard output
            return Refuse(what, "unknown option " + argument);
        } else if (options->Mode == VornlvMode::Profile && !fileGiven && !argument.empty()) {
            // A name counts only once --profile has been read. "-" is stored as an empty name, so
            // this flag, not ProfileFile, is what refuses a second file after it.
            fileGiven = true;
            options->ProfileFile = argument == "-" ? "" : argument;
        } else {
            return Refuse(what, "unexpected argument \"" + argument + "\"");
        }
    }
    // Waits for the end of the loop because --json may follow --id.
    if (options->IdGiven && !options->Json) return Refuse(what, "--id names the JSON line or object; give --json");
    if (options->English && options->Mode == VornlvMode::Profile)
        return Refuse(what, "--english is for the commentary; --profile grades nothing");
    return true;
}
