// fleet-population: a made-up population of PCs for tests and benchmarks, as JSON Lines.
// Either the parts of given profiles mixed (profile_mix.h), so that a handful of example PCs
// become a population with every mix of parts, or PCs on the display boards of the PCI ID
// database with shares as on surveys of players' PCs (board_population.h). The same arguments
// give the same population.
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board_population.h"
#include "bounded_file.h"
#include "json_lines.h"
#include "profile_mix.h"
#include "standard_options.h"

namespace {

const char kUsage[] =
    "usage: fleet-population [--id-prefix P] COUNT SEED PROFILE...\n"
    "       fleet-population [--id-prefix P] --boards PCI_IDS COUNT SEED\n"
    "       fleet-population --version\n"
    "COUNT: 0 to 10000000 PCs; SEED: 0 to 4294967295.\n"
    "--boards: PCs on the display boards of PCI_IDS (Debian's is /usr/share/misc/pci.ids),\n"
    "  each board's share falling as a power law of its rank.\n"
    "--id-prefix: ids P0000001, P0000002... (gen-0000001... without it); P is 1 to 32\n"
    "  letters, digits, '-', '_' or '.'.\n";

// Ten million PCs are some 7 GB of JSON Lines, ten times the largest benchmark.
const unsigned long long kMaxCount = 10000000;
const unsigned long long kMaxSeed = 4294967295u;
const size_t kMaxPrefix = 32;
// Debian's database is some 1.4 MB; room to grow, no more.
const size_t kMaxPciIdsBytes = 16u << 20;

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

// An id prefix is written into every line and read back by the tools: plain characters only.
bool IsGoodPrefix(const std::string& prefix) {
    if (prefix.empty() || prefix.size() > kMaxPrefix) return false;
    for (char c : prefix)
        if (!std::isalnum((unsigned char)c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

int Refuse(const std::string& what) {
    std::fprintf(stderr, "fleet-population: %s\n%s", what.c_str(), kUsage);
    return 2;
}

struct Arguments {
    std::string Prefix = "gen-";
    const char* PciIds = nullptr;  // --boards
    std::vector<const char*> Rest;
};

// One PC's line; false when standard output is gone, which ends the run at once.
bool WritePc(const std::string& id, const machine::Machine& machine) {
    std::string line = WriteJsonLine(id, machine);
    line.push_back('\n');
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
}

std::string PcId(const std::string& prefix, unsigned long long n) {
    char number[32];
    std::snprintf(number, sizeof number, "%07llu", n);
    return prefix + number;
}

int WriteProfileMix(const Arguments& arguments, unsigned long long count, std::mt19937& random) {
    std::vector<Sections> examples;
    for (size_t i = 2; i < arguments.Rest.size(); ++i) {
        ProfileReading reading = ReadProfile(arguments.Rest[i]);
        if (!reading.Ok) {
            std::fprintf(stderr, "%s\n", DescribeProfileError(reading.Error).c_str());
            return 2;
        }
        examples.push_back(SplitSections(WriteIniProfile(reading.Machine)));
    }
    for (unsigned long long n = 0; n < count; ++n) {
        std::string id = PcId(arguments.Prefix, n + 1);
        ProfileReading reading = MixProfiles(id, examples, random);
        if (!reading.Ok) {
            std::fprintf(stderr, "%s\n", DescribeProfileError(reading.Error).c_str());
            return 2;
        }
        if (!WritePc(id, reading.Machine)) break;
    }
    return FinishStandardOutput("fleet-population");
}

int WriteBoardPopulation(const Arguments& arguments, unsigned long long count, std::mt19937& random) {
    const std::string path = arguments.PciIds;
    FileReading file = ReadBoundedFile(path, kMaxPciIdsBytes);
    if (file.Result != FileReading::Read) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), FileProblem(file, kMaxPciIdsBytes).c_str());
        return 2;
    }
    std::istringstream database(file.Text);
    std::vector<std::string> problems;
    std::vector<Board> catalog = CatalogBoards(database, path, &problems);
    // A line the reader could not take costs its device, not the population.
    for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
    if (catalog.empty()) {
        std::fprintf(stderr, "%s: no display board of the vendors a population is made of\n", path.c_str());
        return 2;
    }
    RankedBoards ranked = RankBoards(catalog, random);
    for (unsigned long long n = 0; n < count; ++n)
        if (!WritePc(PcId(arguments.Prefix, n + 1), BuildMachine(DrawBoardPc(ranked, random)))) break;
    return FinishStandardOutput("fleet-population");
}

}  // namespace

int main(int argc, char** argv) {
    if (IsHelpAsked(argc, argv)) return PrintUsage("fleet-population", kUsage);
    if (IsVersionAsked(argc, argv)) return PrintVersion("fleet-population");
    Arguments arguments;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        std::string option = argv[i];
        if (option != "--id-prefix" && option != "--boards") return Refuse("unknown option " + option);
        if (i + 1 >= argc) return Refuse(option + " needs a value");
        if (option == "--boards") arguments.PciIds = argv[i + 1];
        else if (!IsGoodPrefix(arguments.Prefix = argv[i + 1]))
            return Refuse("--id-prefix " + arguments.Prefix + " is not 1 to 32 letters, digits, '-', '_' or '.'");
    }
    for (; i < argc; ++i) arguments.Rest.push_back(argv[i]);
    if (arguments.PciIds == nullptr && arguments.Rest.size() < 3) {
        std::fprintf(stderr, "fleet-population: COUNT, SEED and a PROFILE or more are needed\n%s", kUsage);
        return 2;
    }
    if (arguments.PciIds != nullptr && arguments.Rest.size() != 2)
        return Refuse("--boards takes COUNT and SEED, and no PROFILE");
    unsigned long long count = 0, seed = 0;
    if (!ReadWholeNumber(arguments.Rest[0], kMaxCount, &count))
        return Refuse(std::string("COUNT ") + arguments.Rest[0] + " is not a whole number from 0 to " +
                      std::to_string(kMaxCount));
    if (!ReadWholeNumber(arguments.Rest[1], kMaxSeed, &seed))
        return Refuse(std::string("SEED ") + arguments.Rest[1] + " is not a whole number from 0 to " +
                      std::to_string(kMaxSeed));
    std::mt19937 random((unsigned)seed);
    return arguments.PciIds != nullptr ? WriteBoardPopulation(arguments, count, random)
                                       : WriteProfileMix(arguments, count, random);
}
