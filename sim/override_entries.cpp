// Finds the entries of an override file that the players' PCs read otherwise than they look.
#include "override_entries.h"

#include <map>
#include <set>
#include <utility>

#include "override_file_index.h"
#include "overrides/overrides.h"
#include "scoring/scores.h"

namespace sim {

namespace {

// What the library asks a section for: each key of it, with its default, and what the value
// does on the players' PCs.
enum ValueUse {
    Flag,          // not 0: an NVIDIA board on the legacy formula and table
    Bound,         // an upper bound of a score, compared as the whole 32-bit value
    IntelScore,    // the DX9C score itself: the low 16 bits, at most 12
    EightGigabyte  // the DX11 system score's cap: the low 16 bits, 0 for none (then 5)
};

struct ReadSection {
    const char* File;     // the name the library asks for
    const char* Section;  // as compared: lower case
    const char* Asked;    // as the library asks for it
    const char* Key;      // nullptr: device keys
    unsigned Default;
    ValueUse Use;
    unsigned Highest;     // a larger value grades as this one does
};

// The defaults and bounds are the library's own (core/overrides, core/scoring). A bound of a
// score above the score's highest bounds nothing; one entry of an AMD board bounds its DX9C
// score and, less 6, its DX11 score of at most 3, so the DX9C score's highest covers both.
const ReadSection kReadSections[] = {
    {kBoardOverrideFile, "legacynv", "legacyNV", nullptr, 0, Flag, 1},
    {kBoardOverrideFile, "10de", "10de", nullptr, kNvidiaWithoutShadersDefault, Bound, kHighestDx9GraphicsScore},
    {kBoardOverrideFile, "1002", "1002", nullptr, kAmdWithoutGinfDefault, Bound, kHighestDx9GraphicsScore},
    {kBoardOverrideFile, "8086", "8086", nullptr, kIntelScoreDefault, IntelScore, kHighestDx9GraphicsScore},
    {kMachineOverrideFile, "bv", "BV", "8gmax", 0, EightGigabyte, kHighestDx11SystemScore},
};

// An Intel board's override value is its DX9C graphics score, held to that score's range.
const unsigned kHighestIntelScore = kHighestDx9GraphicsScore;

const ReadSection* SectionRead(const OverrideFileName& file, const std::string& name) {
    for (const ReadSection& section : kReadSections)
        if (std::string(section.File) == file.Asked && name == section.Section) return &section;
    return nullptr;
}

// Text of the file in a warning, cut short: a line may be megabytes long.
std::string Shown(const std::string& text) {
    const size_t kLongest = 40;
    return text.size() <= kLongest ? text : text.substr(0, kLongest) + "...";
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Why the library never asks for `key` (as compared) in a section of device keys, which it
// builds from a device ID as lower-case hexadecimal of at least four digits; "" when it can.
std::string DeviceKeyProblem(const std::string& key) {
    bool hex = !key.empty();
    for (char c : key) hex = hex && IsHexDigit(c);
    if (!hex) return "not a device ID in hexadecimal, so the library never asks for it";
    size_t digits = key.find_first_not_of('0');
    std::string asked = key.substr(digits == std::string::npos ? key.size() : digits);
    if (asked.size() < 4) asked = std::string(4 - asked.size(), '0') + asked;
    if (asked == key) return "";
    return "the library asks for " + asked + " (device IDs have at least four digits, no more with leading "
           "zeros), so it never reads this entry";
}

std::string EightGigabyteDefault() {
    return "the DX11 system score of 64-bit Windows with 8000 to 8199 MB is capped at " +
           std::to_string(kEightGigabyteDefaultCap);
}

// What the players' PCs make of a value the file gives `answer` for, when that is not what
// the value shows; "" when it is.
std::string ValueProblem(const ReadSection& section, const std::string& value, const ProfileAnswer& answer) {
    std::string read = "the value " + Shown(value) + " reads as ";
    UINT low = answer.Number & 0xFFFF;
    std::string lowBits = low != answer.Number ? "only its low 16 bits count" : "";
    if (section.Use == IntelScore) {
        UINT score = low < kHighestIntelScore ? low : kHighestIntelScore;
        if (answer.AsWritten && score == answer.Number) return "";
        std::string why = lowBits;
        if (low > kHighestIntelScore)
            why += std::string(why.empty() ? "" : "; ") + "an Intel board's DX9C score is at most " +
                   std::to_string(kHighestIntelScore);
        return read + std::to_string(score) + (why.empty() ? "" : " (" + why + ")");
    }
    if (section.Use == EightGigabyte) {
        std::string why = lowBits.empty() ? "" : " (" + lowBits + ")";
        if (low == 0)
            return read + "no value" + why + ": " + EightGigabyteDefault();
        bool asWritten = answer.AsWritten && low == answer.Number;
        std::string said = asWritten ? "the value " + Shown(value) : read + std::to_string(low) + why + ", which";
        if (low > kHighestDx11SystemScore)
            return said + " bounds nothing: the DX11 system score is at most " + std::to_string(kHighestDx11SystemScore);
        return asWritten ? "" : read + std::to_string(low) + why;
    }
    return answer.AsWritten ? "" : read + std::to_string(answer.Number);
}

std::string DefaultSaid(const ReadSection& section) {
    std::string text = "the library reads its default, " + std::to_string(section.Default);
    return section.Use == EightGigabyte ? text + ", no value: " + EightGigabyteDefault() : text;
}

// What a value above the entry's highest does, which is what its highest does.
std::string BeyondHighest(const ReadSection& section, UINT value) {
    std::string said = "the value " + std::to_string(value);
    if (section.Use == Flag) return said + " reads as 1 does: any value but 0 puts the board on the legacy formula";
    return said + " bounds nothing: the DX9C graphics score is at most " + std::to_string(section.Highest);
}

// The names of the sections the library reads in `file`, for a refusal.
std::string SectionsRead(const OverrideFileName& file) {
    std::string names;
    for (const ReadSection& section : kReadSections)
        if (std::string(section.File) == file.Asked)
            names += std::string(names.empty() ? "" : ", ") + "[" + section.Asked + "]";
    return names;
}

}  // namespace

bool FindEntryRead(const OverrideFileName& file, const std::string& section, const std::string& key, EntryRead* entry,
                   std::string* why) {
    const ReadSection* read = SectionRead(file, ComparedProfileName(section));
    std::string named = "[" + Shown(section) + "] " + Shown(key);
    if (read == nullptr) {
        *why = "[" + Shown(section) + "]: a section the library never reads in " + file.InFolder + ": it reads " +
               SectionsRead(file);
        return false;
    }
    std::string problem;
    if (read->Key != nullptr && ComparedProfileName(key) != read->Key)
        problem = std::string("a key the library never reads: it reads ") + read->Key + " only";
    else if (read->Key == nullptr)
        problem = DeviceKeyProblem(ComparedProfileName(key));
    if (!problem.empty()) {
        *why = named + ": " + problem;
        return false;
    }
    entry->File = read->File;
    entry->Section = read->Asked;
    entry->Key = read->Key != nullptr ? read->Key : ComparedProfileName(key);
    entry->Default = read->Default;
    entry->Highest = read->Highest;
    return true;
}

std::string EntryValueProblem(const OverrideFileName& file, const EntryRead& entry, const std::string& value) {
    const ReadSection* read = SectionRead(file, ComparedProfileName(entry.Section));
    std::string named = "[" + entry.Section + "] " + entry.Key + ": ";
    OverrideFileIndex index("[" + entry.Section + "]\n" + entry.Key + "=" + value + "\n");
    const ProfileAnswer* answer = index.Answer(entry.Section.c_str(), entry.Key.c_str());
    if (read == nullptr || answer == nullptr) return named + "not an entry the library reads";
    if (!answer->HasNumber) return named + "no value, so " + DefaultSaid(*read);
    std::string problem = ValueProblem(*read, value, *answer);
    if (problem.empty() && answer->Number > read->Highest) problem = BeyondHighest(*read, answer->Number);
    return problem.empty() ? "" : named + problem;
}

std::vector<ProfileFileWarning> OverrideEntryWarnings(const OverrideFileName& file, const std::string& text,
                                                      bool linesBeforeAnySection) {
    std::vector<ProfileFileWarning> warnings;
    OverrideFileIndex index(text);
    std::map<std::string, int> sectionLines;                    // the first line of each section name
    std::map<std::pair<std::string, std::string>, int> keyLines;  // the first line of each key in it
    bool beforeAnySection = true, searched = false;
    const ReadSection* read = nullptr;
    std::string section, sectionShown;
    ForEachProfileLine(text, [&](const ProfileLine& line) {
        if (line.IsSection) {
            beforeAnySection = false;
            auto first = sectionLines.emplace(line.Name, line.Line);
            section = line.Name;
            sectionShown = "[" + Shown(line.Shown) + "]";
            read = SectionRead(file, line.Name);
            searched = first.second && read != nullptr;
            if (!first.second && read != nullptr)
                warnings.push_back({line.Line, sectionShown + " again: Windows searches only the first, on line " +
                                                   std::to_string(first.first->second) +
                                                   ", so none of the entries here are used"});
            else if (read == nullptr)
                warnings.push_back({line.Line, sectionShown + ": a section the library never reads, so none of its "
                                                              "entries are used"});
            return;
        }
        if (IsWrittenAsComment(line)) return;
        std::string entry = Shown(line.Shown) + (line.HasEquals ? "=" + Shown(line.Value) : "");
        if (beforeAnySection) {
            if (linesBeforeAnySection)
                warnings.push_back({line.Line, entry + " before any section: the library never reads it"});
            return;
        }
        if (!searched) return;  // the section's own warning covers it
        std::string named = sectionShown + " " + Shown(line.Shown);
        auto first = keyLines.emplace(std::make_pair(section, line.Name), line.Line);
        if (!first.second) {
            warnings.push_back({line.Line, named + " again: Windows reads only the first, on line " +
                                               std::to_string(first.first->second)});
            return;
        }
        std::string problem;
        if (read->Key != nullptr && line.Name != read->Key)
            problem = std::string("a key the library never reads: it reads ") + read->Key + " only";
        else if (read->Key == nullptr)
            problem = DeviceKeyProblem(line.Name);
        if (problem.empty()) {
            const ProfileAnswer* answer = index.Answer(section.c_str(), line.Name.c_str());
            if (answer == nullptr || !answer->HasNumber) problem = "no value, so " + DefaultSaid(*read);
            else problem = ValueProblem(*read, line.Value, *answer);
        }
        if (!problem.empty()) warnings.push_back({line.Line, named + ": " + problem});
    });
    return warnings;
}

}  // namespace sim
