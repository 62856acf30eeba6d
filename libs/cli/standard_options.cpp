// Answers --help and --version alike for every program.
#include "standard_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "version.h"

namespace {

// `option` is the one argument after the first `before`.
bool IsOnlyArgument(int argc, char** argv, const char* option, int before = 1) {
    // The count is compared first, so argv[before] is read only when it exists. With `before` 1,
    // argc must be 2.
    return argc == before + 1 && std::strcmp(argv[before], option) == 0;
}

}  // namespace

// Flushing first brings out buffered write errors while the stream can still be asked about them.
// The errno of that first failure is put back after fclose, which may change it; when only fclose
// fails, its own errno is left for the caller. Standard output is closed either way, so nothing
// may be printed to it afterwards.
bool CloseStandardOutput() {
    bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    int error = errno;
    if (std::fclose(stdout) != 0 && written) return false;
    errno = error;
    return written;
}

int FinishStandardOutput(const char* program) {
    if (CloseStandardOutput()) return 0;
    std::fprintf(stderr, "%s: cannot write to standard output\n", program);
    return 2;
}

bool IsHelpAsked(int argc, char** argv) { return IsOnlyArgument(argc, argv, "--help") || IsOnlyArgument(argc, argv, "-h"); }

bool IsCommandHelpAsked(int argc, char** argv) {
    // With `before` 2 the command's name in argv[1] is skipped: "vorn-fleet grade --help" has argc
    // 3 and the option in argv[2].
    return IsOnlyArgument(argc, argv, "--help", 2) || IsOnlyArgument(argc, argv, "-h", 2);
}

bool IsVersionAsked(int argc, char** argv) { return IsOnlyArgument(argc, argv, "--version"); }

int PrintUsage(const char* program, const char* usage) {
    std::fputs(usage, stdout);
    return FinishStandardOutput(program);
}

int PrintVersion(const char* program) {
    std::printf("%s %s\n", program, VORN_VERSION_TEXT);
    return FinishStandardOutput(program);
}
