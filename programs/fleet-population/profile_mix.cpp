// Profiles' sections mixed into PCs.
#include "profile_mix.h"

#include <sstream>

#include "ini_profile.h"

namespace {

// All four are taken from one example, so that what they say of the board agrees.
const char* const kBoardSections[] = {"Direct3D9", "DirectDraw", "NVAPI", "GINF"};

const unsigned long long kMemorySizesMB[] = {1024, 2048, 3072, 4096, 6144, 8000, 8192, 12288, 16384, 32768, 65536};

}  // namespace

// The header line stays in its section's text, so the texts can be joined into a profile again.
// Lines before the first header are dropped, and a section that comes twice is joined into one.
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

ProfileReading MixProfiles(const std::string& id, const std::vector<Sections>& examples, std::mt19937& random) {
    // `examples` must not be empty, as the remainder by 0 is undefined. The three picks are
    // independent and may fall on the same example.
    auto pick = [&]() -> const Sections& { return examples[random() % examples.size()]; };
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
    // At most 199 MB go, so even 1024 MB leaves 825 MB.
    unsigned long long kept = random() % 3 == 0 ? 0 : (random() % 200) << 20;
    ini += "[Memory]\nTotalPhysBytes = " + std::to_string((megabytes << 20) - kept) + "\n";
    // The mix goes through the parser, so a text it refuses comes back as a reading that is not
    // Ok.
    return ParseProfile(id, ini);
}
