// vorn-fleet: grades a whole population of PCs on the library's own code, shows what a change
// of the override files does to it, and what its boards get; this file hands the command line
// to its command.
#include <csignal>
#include <cstdio>
#include <string>

#include "commands/commands.h"
#include "options.h"
#include "standard_options.h"

int main(int argc, char** argv) {
    if (IsHelpAsked(argc, argv)) return PrintUsage("vorn-fleet", Usage().c_str());
    if (IsCommandHelpAsked(argc, argv) && IsCommand(argv[1])) return PrintUsage("vorn-fleet", Usage(argv[1]).c_str());
    if (IsVersionAsked(argc, argv)) return PrintVersion("vorn-fleet");
    FleetOptions options;
    std::string why;
    if (!ReadOptions(argc, argv, &options, &why)) {
        std::fprintf(stderr, "vorn-fleet: %s\n%s", why.c_str(), Usage().c_str());
        return 2;
    }
    // A write to a reader that has gone (`| head`) fails instead of ending the process
    // unannounced: the run then stops, says so and exits 2.
    std::signal(SIGPIPE, SIG_IGN);
    switch (options.Run) {
    case Command::Grade: return RunGrade(options);
    case Command::Compare: return RunCompare(options);
    case Command::Boards: return RunBoards(options);
    case Command::Check: return RunCheck(options);
    case Command::Merge: return RunMerge(options);
    case Command::Serve: return RunServe(options);
    }
    return 2;
}
