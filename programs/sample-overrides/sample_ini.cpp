// Writes the sample of .\\evalPerformance.ini from the devices of the PCI ID database.
#include "sample_ini.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <vector>

#include "chip_rules.h"

namespace {

const uint16_t kNvidia = 0x10de, kAmd = 0x1002, kIntel = 0x8086;

// The device key the library looks boards up by: lower-case hexadecimal, at least four digits.
std::string DeviceKey(uint16_t id) {
    // Sixteen bits never need more than four digits, so the key and its end fit. 0x5e2 becomes
    // "05e2".
    char key[8];
    std::snprintf(key, sizeof key, "%04x", id);
    return key;
}

// One section of the sample: which vendor's devices it looks through, which of them it lists and
// how their lines are written.
struct Section {
    const char* Name;
    std::vector<const char*> Comments;  // what the section's values do
    uint16_t Vendor;
    // Sees the device's name only, not its ID.
    std::function<bool(const std::string&)> Lists;
    const char* Entry;  // written after the key: "=1" for a listed board, ";"..."=3" for a sample
    // A ";" before the key makes the line a comment, so the entry has no effect until an operator
    // removes it.
    bool CommentedOut;
};

// Each listed device under a comment line with its name: Windows reads a ";" after a value as
// part of the value.
size_t WriteSection(const PciDatabase& database, const Section& section, std::string* out) {
    *out += "\r\n[" + std::string(section.Name) + "]\r\n";
    for (const char* comment : section.Comments) *out += "; " + std::string(comment) + "\r\n";
    std::vector<PciDevice> devices;
    // A database without the vendor still gets the section's header and comments, with no devices
    // and a count of 0.
    if (const PciVendor* vendor = FindVendor(database, section.Vendor))
        for (const PciDevice& device : vendor->Devices)
            if (section.Lists(device.Name)) devices.push_back(device);
    // The copies are sorted, as the database is const. Ordering by ID keeps the sample independent
    // of the order in which the database lists devices.
    std::sort(devices.begin(), devices.end(), [](const PciDevice& a, const PciDevice& b) { return a.Id < b.Id; });
    // Device 0x05e3 named "GT200b [GeForce GTX 285]" becomes the line "; GT200b [GeForce GTX 285]"
    // and below it "05e3=1"; in a commented-out section the second line would start with ";".
    for (const PciDevice& device : devices)
        *out += "; " + device.Name + "\r\n" + (section.CommentedOut ? ";" : "") + DeviceKey(device.Id) +
                section.Entry + "\r\n";
    return devices.size();
}

}  // namespace

// Builds the whole text in memory and leaves writing it to the caller. Lines end in CR LF
// throughout, here as in WriteSection.
std::string MakeSampleIni(const PciDatabase& database, SampleCounts* counts) {
    std::string version = database.Version.empty() ? "(no version in its header)" : database.Version;
    std::string out =
        "; evalPerformance.sample.ini: a sample of .\\evalPerformance.ini, the file in which operators set how\r\n"
        "; Vorn.dll grades each graphics board. Copy it as evalPerformance.ini into the folder the game\r\n"
        "; client runs in (its current directory).\r\n"
        "; Made by programs/sample-overrides from the PCI ID database (pci.ids) version " + version + ".\r\n"
        "; To make it again from a newer database: install it (Debian's pci.ids package) and run\r\n"
        "; scripts/build, which writes dist/evalPerformance.sample.ini, or run the program it builds:\r\n"
        ";   build/tools/sample-overrides /usr/share/misc/pci.ids evalPerformance.sample.ini\r\n"
        "; Sections are PCI vendor IDs, keys device IDs (lower-case hexadecimal). Windows reads a \";\" after\r\n"
        "; a value as part of the value: keep comments on lines of their own.\r\n";
    // The first two sections go through the same vendor's devices. ClassifyNvidiaDevice gives one
    // generation per name, so a device is listed in one of them at most, and in none when it is
    // Neither.
    const Section kSections[] = {
        {"legacyNV",
         {"NVIDIA boards of the DX10 generation (G80 to GT218 and the integrated GeForce 8000, 9000,",
          "ION and 320M): graded with the older formula and table. A board not listed here is graded",
          "as a Kepler or newer board."},
         kNvidia,
         [](const std::string& name) { return ClassifyNvidiaDevice(name) == NvidiaGeneration::Dx10; },
         "=1",
         false},
        {"10de",
         {"NVIDIA boards before DX10 (no shader count): upper bound of the DX9C graphics score."},
         kNvidia,
         [](const std::string& name) { return ClassifyNvidiaDevice(name) == NvidiaGeneration::BeforeDx10; },
         "=3",
         true},
        {"1002",
         {"AMD boards before the HD 5000 series, which the GINF channel does not answer for: upper",
          "bound of the DX9C graphics score; a value v of 6 or more also gives a DX11 score of up",
          "to v - 6 (at most 3, and 0 with less than 1 GB of video memory)."},
         kAmd,
         IsAmdGraphicsBeforeEvergreen,
         "=4",
         true},
        {"8086",
         {"Intel graphics: the DX9C graphics score itself (at most 12)."},
         kIntel,
         IsIntelGraphics,
         "=2",
         true},
    };
    SampleCounts made;
    // Pairs with kSections by position: the count of section i goes to listed[i]. A section added,
    // removed or moved above needs the same change here, or counts land in the wrong field or past
    // the end of the array.
    size_t* listed[] = {&made.LegacyNv, &made.Nvidia, &made.Amd, &made.Intel};
    for (size_t i = 0; i < std::size(kSections); ++i) *listed[i] = WriteSection(database, kSections[i], &out);
    // The counts are optional; a caller that wants only the text passes null.
    if (counts != nullptr) *counts = made;
    return out;
}
