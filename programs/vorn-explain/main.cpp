// vorn-explain: a player's commentary in English, for support staff. Reads FILE, or standard
// input, GBK or UTF-8, and prints each line in English, UTF-8; a line it cannot read is
// printed as it was sent, behind "?? ", and named on standard error. A line ends at LF, CRLF
// or a lone CR, as Windows' text tools read them. Control characters from the input (escape,
// bell, carriage return...) are printed as \xHH, so that none reaches the terminal.
#include <cstdio>
#include <cstring>
#include <string>

#include "bounded_file.h"
#include "explain.h"
#include "standard_options.h"
#include "text_encoding.h"

namespace {

const char kUsage[] =
    "usage: vorn-explain [FILE]\n"
    "       vorn-explain --version\n"
    "Prints the commentary in FILE (standard input without one) in English.\n"
    "Exit status: 0 every line read, 1 some lines passed through unread, 2 nothing read.\n";

// A commentary is a few KiB; anything this large is not one.
const size_t kMaxInputBytes = 4 * 1024 * 1024;

// FILE, or standard input without one; false, with the reason on standard error, when it
// cannot be read or is no commentary for its size.
bool ReadInput(const char* path, std::string* name, std::string* text) {
    *name = path != nullptr ? EscapeControlCharacters(path) : "stdin";
    FileReading input =
        path != nullptr ? ReadBoundedFile(path, kMaxInputBytes) : ReadBoundedStream(stdin, kMaxInputBytes);
    switch (input.Result) {
        case FileReading::Read:
            text->swap(input.Text);
            return true;
        case FileReading::NotAFile:  // only a reading of regular files tells this
        case FileReading::CannotOpen:
            std::fprintf(stderr, "%s: cannot open: %s\n", name->c_str(), std::strerror(input.Error));
            return false;
        case FileReading::CannotRead:
            std::fprintf(stderr, "%s: cannot read: %s\n", name->c_str(), std::strerror(input.Error));
            return false;
        case FileReading::TooLarge:
            std::fprintf(stderr, "%s: larger than %zu MiB, not a commentary\n", name->c_str(),
                         kMaxInputBytes / (1024 * 1024));
            return false;
    }
    return false;
}

const char* Problem(commentary::LineReading reading) {
    return reading == commentary::LineReading::TooLong ? "line longer than 65536 bytes, passed through unread"
                                                       : "no text of the library, passed through unread";
}

}  // namespace

int main(int argc, char** argv) {
    if (IsHelpAsked(argc, argv)) return PrintUsage("vorn-explain", kUsage);
    if (IsVersionAsked(argc, argv)) return PrintVersion("vorn-explain");
    std::string wrong;
    if (argc > 2) wrong = "one FILE only";
    else if (argc == 2 && argv[1][0] == 0) wrong = "an empty FILE";
    else if (argc == 2 && argv[1][0] == '-' && argv[1][1] != 0) wrong = "unknown option " + std::string(argv[1]);
    if (!wrong.empty()) {
        std::fprintf(stderr, "vorn-explain: %s\n%s", wrong.c_str(), kUsage);
        return 2;
    }
    const char* path = argc == 2 && std::strcmp(argv[1], "-") != 0 ? argv[1] : nullptr;
    std::string name, text;
    if (!ReadInput(path, &name, &text)) return 2;

    commentary::Explanation explanation = commentary::ExplainLines(text);
    if (explanation.Lines.empty()) {
        std::fprintf(stderr, "%s: empty, no commentary\n", name.c_str());
        return 2;
    }
    bool allRead = true;
    for (size_t i = 0; i < explanation.Lines.size(); ++i) {
        explanation.Lines[i].Text = EscapeControlCharacters(explanation.Lines[i].Text);
        commentary::LineReading reading = explanation.Lines[i].Reading;
        if (reading == commentary::LineReading::Read) continue;
        allRead = false;
        std::fprintf(stderr, "%s:%zu: %s\n", name.c_str(), i + 1, Problem(reading));
    }
    std::string english = commentary::Render(explanation);
    std::fwrite(english.data(), 1, english.size(), stdout);
    if (FinishStandardOutput("vorn-explain") != 0) return 2;
    return allRead ? 0 : 1;
}
