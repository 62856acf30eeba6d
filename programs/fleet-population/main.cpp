// fleet-population: a made-up population of PCs for tests and benchmarks, as JSON Lines.
// Each PC takes its graphics board (Direct3D 9, DirectDraw, NVAPI and GINF), its processor
// and its Windows from three profiles picked at random, and a memory size of its own, so that
// a handful of example PCs become a population with every mix of parts. The same COUNT, SEED
// and profiles give the same population.
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "json_lines.h"
#include "ini_profile.h"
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
    "       fleet-population --version\n"
    "COUNT: 0 to 10000000 PCs; SEED: 0 to 4294967295.\n";

// Ten million PCs are some 7 GB of JSON Lines, ten times the largest benchmark.
const unsigned long long kMaxCount = 10000000;
const unsigned long long kMaxSeed = 4294967295u;

// `text` as a whole number from 0 to `max`: decimal digits only, so that "-5" is no huge
// number and "abc" no 0.
bool ReadWholeNumber(const char* text, unsigned long long max, unsigned long long* value) {
    if (*text == 0) return false;
    unsigned long long number = 0;
    for (const char* c = text; *c != 0; ++c) {
        if (*c < '0' || *c > '9') return false;
        number = number * 10 + (unsigned)(*c - '0');
        if (number > max) return false;
    }
    *value = number;
    return true;
}

int Refuse(const std::string& what) {
    std::fprintf(stderr, "fleet-population: %s\n%s", what.c_str(), kUsage);
    return 2;
}

const char* const kBoardSections[] = {"Direct3D9", "DirectDraw", "NVAPI", "GINF"};

const unsigned long long kMemorySizesMB[] = {1024, 2048, 3072, 4096, 6144, 8000, 8192, 12288, 16384, 32768, 65536};

}  // namespace

int main(int argc, char** argv) {
    if (IsHelpAsked(argc, argv)) return PrintUsage("fleet-population", kUsage);
    if (IsVersionAsked(argc, argv)) return PrintVersion("fleet-population");
    if (argc < 4) {
        std::fprintf(stderr, "fleet-population: COUNT, SEED and a PROFILE or more are needed\n%s", kUsage);
        return 2;
    }
    unsigned long long count = 0, seed = 0;
    if (!ReadWholeNumber(argv[1], kMaxCount, &count))
        return Refuse(std::string("COUNT ") + argv[1] + " is not a whole number from 0 to " + std::to_string(kMaxCount));
    if (!ReadWholeNumber(argv[2], kMaxSeed, &seed))
        return Refuse(std::string("SEED ") + argv[2] + " is not a whole number from 0 to " + std::to_string(kMaxSeed));
    std::mt19937 random((unsigned)seed);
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
    for (unsigned long long n = 0; n < count; ++n) {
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
        std::snprintf(id, sizeof id, "gen-%07llu", n + 1);
        ProfileReading reading = ParseProfile(id, ini);
        if (!reading.Ok) {
            std::fprintf(stderr, "%s\n", DescribeProfileError(reading.Error).c_str());
            return 2;
        }
        std::string line = WriteJsonLine(id, reading.Machine);
        line.push_back('\n');
        // A reader that has gone, or a full disk, ends the run at once.
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) break;
    }
    return FinishStandardOutput("fleet-population");
}
