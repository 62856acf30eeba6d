// vorn-sim: grades a described PC. Runs the library's own code on the simulated PC that a
// machine profile describes, with the override files of a chosen folder, and prints what
// Vorn.dll would print on that PC followed by the same result line as vornlv.exe; with
// --english the commentary is rendered in English, as vornlv.exe --english renders it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "explain.h"
#include "override_folder.h"
#include "ini_profile.h"
#include "override_file_text.h"
#include "result_line.h"
#include "sha256_hex.h"
#include "sim.h"
#include "text_encoding.h"
#include "standard_options.h"
#include "vorn.h"

namespace {

const char kUsage[] =
    "usage: vorn-sim PROFILE [--dir DIR] [--utf8 | --english]\n"
    "       vorn-sim --version\n";

struct Options {
    std::string Profile;
    std::string Directory;  // empty: stay in the current directory
    bool Utf8 = false;
    bool English = false;  // the commentary rendered in English, UTF-8
};

// False, with what is wrong in *what, when the arguments are not those of the usage.
bool ReadOptions(int argc, char** argv, Options* options, std::string* what) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--utf8") {
            options->Utf8 = true;
        } else if (argument == "--english") {
            options->English = true;
        } else if (argument == "--dir") {
            if (i + 1 >= argc || argv[i + 1][0] == 0) {
                *what = "--dir needs a folder";
                return false;
            }
            options->Directory = argv[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            *what = "unknown option " + argument;
            return false;
        } else if (argument.empty()) {
            *what = "an empty PROFILE";
            return false;
        } else if (!options->Profile.empty()) {
            *what = "one PROFILE only, not also " + argument;
            return false;
        } else {
            options->Profile = argument;
        }
    }
    if (options->Profile.empty()) {
        *what = "no PROFILE";
        return false;
    }
    if (options->Utf8 && options->English) {
        *what = "--utf8 or --english, not both";
        return false;
    }
    return true;
}

// Text for standard error, where names and lines from outside are shown with their control
// characters escaped.
void Warn(const std::string& text) { std::fputs(EscapeControlCharacters(text).c_str(), stderr); }

// The override files of the current directory, as Windows finds them, each named as the user
// named its folder: what each is (its SHA-256), since a file left there changes the grading
// without a word, and what Windows reads in it otherwise than it looks, which loses entries on
// the players' PCs. False, with why on standard error, when one is there and cannot be read.
// The simulated PC then reads the files itself, as Windows does.
bool NameOverrideFiles(const std::string& folder) {
    std::string said;
    for (const sim::OverrideFileName& name : sim::kOverrideFileNames) {
        sim::OverrideFileFound found = sim::FindOverrideFile(".", folder, name);
        if (found.Result == sim::OverrideFileFound::Refused) {
            Warn(found.Problem + "\n");
            return false;
        }
        if (found.Result == sim::OverrideFileFound::AFolder) said += found.Problem + "\n";
        if (found.Result != sim::OverrideFileFound::Read) continue;
        said += found.Shown + ": read as " + name.Asked + ", SHA-256 " + Sha256Hex(found.Text) + "\n";
        said += sim::DescribeProfileFileWarnings(found.Shown, sim::OverrideFileWarnings(name, found.Text));
    }
    Warn(said);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (IsHelpAsked(argc, argv)) return PrintUsage("vorn-sim", kUsage);
    if (IsVersionAsked(argc, argv)) return PrintVersion("vorn-sim");
    std::string what;
    if (!ReadOptions(argc, argv, &options, &what)) {
        std::fprintf(stderr, "vorn-sim: %s\n%s", what.c_str(), kUsage);
        return 2;
    }
    // Read before changing directory, so that a relative profile path means what the user typed.
    ProfileReading reading = ReadProfile(options.Profile);
    if (!reading.Ok) {
        Warn(DescribeProfileError(reading.Error) + "\n");
        return 2;
    }
    if (!options.Directory.empty() && chdir(options.Directory.c_str()) != 0) {
        Warn("vorn-sim: cannot enter " + options.Directory + ": " + std::strerror(errno) + "\n");
        return 2;
    }

    if (!NameOverrideFiles(options.Directory)) return 2;

    sim::Install(reading.Machine);
    unsigned short dx9Level = 0, dx11Level = 0;
    int result = VornLV(&dx9Level, &dx11Level);
    std::string commentary = sim::TakeOutput();
    // Without --utf8 or --english, the bytes of Vorn.dll as a game gets them; with either, a
    // text for a terminal, where a board's name from the profile keeps no control character.
    if (options.Utf8) commentary = EscapeControlCharacters(GbkToUtf8(commentary));
    if (options.English) commentary = EscapeControlCharacters(commentary::ExplainCommentary(commentary));
    std::fwrite(commentary.data(), 1, commentary.size(), stdout);
    std::string line = commentary::ResultLine(result, dx9Level, dx11Level);
    std::fwrite(line.data(), 1, line.size(), stdout);
    return FinishStandardOutput("vorn-sim");
}
