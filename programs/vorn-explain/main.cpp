// vorn-explain: a player's commentary in English, for support staff. Reads FILE, or standard
// input, GBK or UTF-8, and prints each line in English, UTF-8; a line it cannot read is
// printed as it was sent, behind "?? ", and named on standard error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "explain.h"
#include "version.h"

namespace {

const char kUsage[] =
    "usage: vorn-explain [FILE]\n"
    "       vorn-explain --version\n"
    "Prints the commentary in FILE (standard input without one) in English.\n"
    "Exit status: 0 every line read, 1 some lines passed through unread, 2 nothing read.\n";

// A commentary is a few KiB; anything this large is not one.
const size_t kMaxInputBytes = 4 * 1024 * 1024;

bool ReadBounded(std::FILE* file, const std::string& name, std::string* text) {
    char buffer[64 * 1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (text->size() + got > kMaxInputBytes) {
            std::fprintf(stderr, "%s: larger than %zu MiB, not a commentary\n", name.c_str(),
                         kMaxInputBytes / (1024 * 1024));
            return false;
        }
        text->append(buffer, got);
    }
    if (std::ferror(file)) {
        std::fprintf(stderr, "%s: cannot read: %s\n", name.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool ReadInput(const char* path, std::string* name, std::string* text) {
    if (path == nullptr) {
        *name = "stdin";
        return ReadBounded(stdin, *name, text);
    }
    *name = path;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot open: %s\n", path, std::strerror(errno));
        return false;
    }
    bool read = ReadBounded(file, *name, text);
    std::fclose(file);
    return read;
}

const char* Problem(commentary::LineReading reading) {
    return reading == commentary::LineReading::TooLong ? "line longer than 65536 bytes, passed through unread"
                                                       : "no text of the library, passed through unread";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(VORN_VERSION_LINE("vorn-explain"), stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (argc > 2 || (argc == 2 && (argv[1][0] == 0 || (argv[1][0] == '-' && argv[1][1] != 0)))) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* path = argc == 2 && std::strcmp(argv[1], "-") != 0 ? argv[1] : nullptr;
    std::string name, text;
    if (!ReadInput(path, &name, &text)) return 2;

    commentary::Explanation explanation = commentary::ExplainLines(text);
    bool allRead = true;
    for (size_t i = 0; i < explanation.Lines.size(); ++i) {
        commentary::LineReading reading = explanation.Lines[i].Reading;
        if (reading == commentary::LineReading::Read) continue;
        allRead = false;
        std::fprintf(stderr, "%s:%zu: %s\n", name.c_str(), i + 1, Problem(reading));
    }
    std::string english = commentary::Render(explanation);
    std::fwrite(english.data(), 1, english.size(), stdout);
    if (std::fflush(stdout) != 0) return 2;
    return allRead ? 0 : 1;
}
