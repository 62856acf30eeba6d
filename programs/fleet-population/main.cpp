// fleet-population: a made-up population of PCs for tests and benchmarks, as JSON Lines.
//   fleet-population COUNT SEED PROFILE...
//   fleet-population --help | --version
// Each PC takes its graphics board (Direct3D 9, DirectDraw, NVAPI and GINF), its processor
// and its Windows from three profiles picked at random, and a memory size of its own, so that
// a handful of example PCs become a population with every mix of parts. The same COUNT, SEED
// and profiles give the same population.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "json_lines.h"
#include "profile.h"
#include "standard_options.h"

namespace {

// A profile as its sections' text, by section name.
typedef std::map<std::string, std::string> Sections;

Sections SplitSections(const std::string& ini) {
    Sections sections;
    std::istringstream lines(ini);
    std::string line, current;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[') current = line.substr(1, line.find(']') - 1);
        if (!current.empty()) sections[current] += line + "\n";
    }
    return sections;
}

const char kUsage[] =
    "usage: fleet-population COUNT SEED PROFILE...\n"
    "       fleet-population --version\n";

const char* const kBoardSections[] = {"Direct3D9", "DirectDraw", "NVAPI", "GINF"};

const unsigned long long kMemorySizesMB[] = {1024, 2048, 3072, 4096, 6144, 8000, 8192, 12288, 16384, 32768, 65536};

}  // namespace

int main(int argc, char** argv) {
    if (IsHelpAsked(argc, argv)) return PrintUsage("fleet-population", kUsage);
    if (IsVersionAsked(argc, argv)) return PrintVersion("fleet-population");
    char* end = nullptr;
    unsigned long count = argc > 3 ? std::strtoul(argv[1], &end, 10) : 0;
    if (argc < 4 || end == argv[1] || *end != 0) {
        std::string wrong = argc < 4 ? "COUNT, SEED and a PROFILE or more are needed"
                                     : "COUNT: not a whole number: " + std::string(argv[1]);
        std::fprintf(stderr, "fleet-population: %s\n%s", wrong.c_str(), kUsage);
        return 2;
    }
    std::mt19937 random((unsigned)std::strtoul(argv[2], nullptr, 10));
    std::vector<Sections> examples;
    for (int i = 3; i < argc; ++i) {
        ProfileReading reading = ReadProfile(argv[i]);
        if (!reading.Ok) {
            std::fprintf(stderr, "%s\n", DescribeProfileError(reading.Error).c_str());
            return 2;
        }
        examples.push_back(SplitSections(WriteIniProfile(reading.Machine)));
    }
    auto pick = [&]() -> const Sections& { return examples[random() % examples.size()]; };
    for (unsigned long n = 0; n < count; ++n) {
        const Sections& board = pick();
        const Sections& processor = pick();
        const Sections& windows = pick();
        std::string ini;
        for (const char* name : kBoardSections) {
            auto found = board.find(name);
            if (found != board.end()) ini += found->second;
        }
        if (processor.count("Processor")) ini += processor.at("Processor");
        if (windows.count("Windows")) ini += windows.at("Windows");
        // Firmware keeps a little of the memory, so most PCs report a little less than the size sold.
        unsigned long long megabytes = kMemorySizesMB[random() % (sizeof kMemorySizesMB / sizeof kMemorySizesMB[0])];
        unsigned long long kept = random() % 3 == 0 ? 0 : (random() % 200) << 20;
        ini += "[Memory]\nTotalPhysBytes = " + std::to_string((megabytes << 20) - kept) + "\n";

        char id[32];
        std::snprintf(id, sizeof id, "gen-%07lu", n + 1);
        ProfileReading reading = ParseProfile(id, ini);
        if (!reading.Ok) {
            std::fprintf(stderr, "%s\n", DescribeProfileError(reading.Error).c_str());
            return 2;
        }
        std::string line = WriteJsonLine(id, reading.Machine);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}
