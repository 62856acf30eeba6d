// Tells from a device's name in the PCI ID database whether it is a graphics device and of which
// chip generation.
#include "chip_rules.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);
    return lower;
}

// The words of `text`, split at blanks; with `slashes`, "RV370/M22" is two words.
std::vector<std::string> Words(const std::string& text, bool slashes) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || (slashes && c == '/')) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The part of the name before the first "[": where the database writes the chip (and, for
// functions, what the function is). The marketing name in brackets may say anything.
std::string BeforeBrackets(const std::string& name) { return name.substr(0, name.find('[')); }

bool IsLetters(const std::string& text, size_t from) {
    for (size_t i = from; i < text.size(); ++i)
        if (!std::isalpha((unsigned char)text[i])) return false;
    return true;
}

// `word` is the chip `base` or a variant of it: letters only may follow (GL workstation, M
// mobile, "b" and "C" revisions), never a digit, so that G920 is not G92 and GT2150 not GT215.
bool IsChipOf(const std::string& word, const char* base) {
    size_t length = std::strlen(base);
    return word.compare(0, length, base) == 0 && IsLetters(word, length);
}

bool IsChipOfAny(const std::string& word, const std::vector<const char*>& bases) {
    for (const char* base : bases)
        if (IsChipOf(word, base)) return true;
    return false;
}

// The NV-numbered chips, NV1 to NV48 (NV0A, NV1F and NV2A being hexadecimal numbers too):
// all of them came before G80, which would have been NV50.
bool IsNvNumberedBefore50(const std::string& word) {
    if (word.compare(0, 2, "NV") != 0) return false;
    size_t digits = 0;
    unsigned value = 0;
    while (digits < 2 && 2 + digits < word.size() && std::isxdigit((unsigned char)word[2 + digits]) &&
           !std::islower((unsigned char)word[2 + digits])) {
        char c = word[2 + digits];
        value = value * 16 + (unsigned)(std::isdigit((unsigned char)c) ? c - '0' : c - 'A' + 10);
        ++digits;
    }
    return digits > 0 && value < 0x50 && IsLetters(word, 2 + digits);
}

// `word` is the prefix, at least `fewest` and at most four digits making a number below
// `below`, then letters only: R300, RV530LE, RS780MC, M26.
bool IsNumberedChip(const std::string& word, const char* prefix, size_t fewest, unsigned below) {
    size_t length = std::strlen(prefix), at = length;
    if (word.compare(0, length, prefix) != 0) return false;
    unsigned value = 0;
    while (at < word.size() && std::isdigit((unsigned char)word[at]) && at - length < 4)
        value = value * 10 + (unsigned)(word[at++] - '0');
    if (at - length < fewest) return false;
    size_t rest = at;
    if (rest < word.size() && word[rest] == '+') ++rest;  // R580+
    return value < below && IsLetters(word, rest);
}

// Exactly "CHIP [marketing name]": how the database names the graphics of an integrated
// chip under the chipset's own name (MCP7A [GeForce 9400]), whose other functions have some
// other name (MCP51 PMU, MCP79 SMBus) or words after the brackets (MCP78S [GeForce 8200] SMBus).
bool IsChipAndMarketingName(const std::string& name, const std::string& chip) {
    return name.compare(0, chip.size() + 2, chip + " [") == 0 && name.find(']') == name.size() - 1;
}

bool HasWord(const std::vector<std::string>& words, const char* wanted) {
    for (const std::string& word : words)
        if (word == wanted) return true;
    return false;
}

}  // namespace

bool NamesAChipFunction(const std::string& name) {
    // Words that only a function other than graphics is named with. "Bridge" is one unless
    // it is Intel's Ivy Bridge or Sandy Bridge; "Controller" alone is not ("Integrated
    // Graphics Controller").
    static const char* const kFunctionWords[] = {
        "audio", "hdmi", "azalia", "modem", "smbus", "smu", "usb", "ohci", "ehci", "xhci", "sata", "ata", "ahci",
        "raid", "ide", "lpc", "isa", "ethernet", "network", "firewire", "co-processor", "coprocessor",
        "memory", "dram", "host", "port", "hub", "switch", "pcie", "thermal"};
    std::vector<std::string> words = Words(Lower(name), true);
    for (size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        while (!word.empty() && std::strchr("()[],:", word.back()) != nullptr) word.pop_back();
        while (!word.empty() && std::strchr("()[],:", word.front()) != nullptr) word.erase(0, 1);
        for (const char* function : kFunctionWords)
            if (word == function) return true;
        if (word == "bridge" && !(i > 0 && (words[i - 1] == "ivy" || words[i - 1] == "sandy"))) return true;
    }
    return false;
}

NvidiaGeneration ClassifyNvidiaDevice(const std::string& name) {
    static const std::vector<const char*> kDx10Chips = {
        "G80", "G84", "G86", "G92", "G94", "G96", "G98", "GT200", "GT215", "GT216", "GT218",
        // integrated: the GeForce 8000 and 9000 and ION chipsets, and the GeForce 320M
        "C77", "C78", "C79", "MCP77", "MCP78", "MCP79", "MCP7A", "MCP89"};
    static const std::vector<const char*> kBeforeDx10Chips = {
        "G70", "G71", "G72", "G73",
        // integrated: the GeForce 6100 and 6150 and the GeForce 7000 to 7150 chipsets
        "C51", "C61", "C67", "C68", "C73", "MCP51", "MCP61", "MCP67", "MCP68", "MCP73"};
    if (NamesAChipFunction(name)) return NvidiaGeneration::Neither;
    // The chip is the first chip code before the brackets: "NV1F C17 [GeForce4 MX IGP]",
    // "nForce 220/420 NV1A [GeForce2 MX]".
    for (const std::string& word : Words(BeforeBrackets(name), true)) {
        if (word.compare(0, 3, "MCP") == 0 && !IsChipAndMarketingName(name, word)) return NvidiaGeneration::Neither;
        if (IsChipOfAny(word, kDx10Chips)) return NvidiaGeneration::Dx10;
        if (IsChipOfAny(word, kBeforeDx10Chips) || IsNvNumberedBefore50(word)) return NvidiaGeneration::BeforeDx10;
    }
    return NvidiaGeneration::Neither;
}

bool IsAmdGraphicsBeforeEvergreen(const std::string& name) {
    if (NamesAChipFunction(name)) return false;
    std::vector<std::string> words = Words(BeforeBrackets(name), true);
    if (words.empty()) return false;
    // The Mach and Rage families, named by family or by ATI part number.
    static const std::vector<const char*> kFamilies = {"Mach", "Rage", "All-In-Wonder", "ES1000", "215CT",
                                                       "210888ET", "264LT", "264VT3", "68800AX"};
    for (const char* family : kFamilies)
        if (words[0].compare(0, std::strlen(family), family) == 0) return true;
    if (words[0] == "3D" && words.size() > 1 && words[1] == "Rage") return true;
    // R100 to R700, RV100 to RV790 and the integrated RS and RC chips up to RS880; RV870 and
    // later have names (Cypress...), and RD, RX and SB are chipsets without graphics.
    const std::string& chip = words[0];
    return IsNumberedChip(chip, "RV", 3, 800) || IsNumberedChip(chip, "RS", 3, 1000) ||
           IsNumberedChip(chip, "RC", 3, 1000) || IsNumberedChip(chip, "R", 3, 800) || IsNumberedChip(chip, "M", 1, 100);
}

bool IsIntelGraphics(const std::string& name) {
    if (NamesAChipFunction(name)) return false;
    std::vector<std::string> words = Words(name, true);
    for (std::string word : words) {
        while (!word.empty() && std::strchr("()[],", word.back()) != nullptr) word.pop_back();
        while (!word.empty() && std::strchr("()[],", word.front()) != nullptr) word.erase(0, 1);
        if (word == "Graphics" || word == "GPU" || word == "Iris" || word == "Arc" || word == "i740") return true;
        if (word.size() >= 3 && word.compare(0, 2, "GT") == 0 && word[2] >= '1' && word[2] <= '4' &&
            IsLetters(word, 3))
            return true;  // AlderLake-S GT1
    }
    // Discrete chips named without a marketing name: "DG2", "Ponte Vecchio XL (2 Tile)".
    return !words.empty() && (words[0] == "DG1" || words[0] == "DG2" || words[0] == "SG1" ||
                              (words[0] == "Ponte" && HasWord(words, "Vecchio")));
}
