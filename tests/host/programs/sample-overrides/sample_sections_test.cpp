// Which devices of the database the sample lists, and in which section: made from a fixture
// of real database lines chosen for the names that look alike (and a few it does not have).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pci_ids.h"
#include "sample_ini.h"

namespace {

// "section|key" of every entry the sample writes, commented out or not, with its line.
std::map<std::string, std::string> Entries(const std::string& sample) {
    // One pass over the lines, remembering the last section header; each line with an equals sign
    // is filed under that section. Explanatory comments must hold no equals sign, or they would be
    // taken for entries and upset the totals in the test.
    std::map<std::string, std::string> entries;
    std::istringstream lines(sample);
    std::string line, section;
    while (std::getline(lines, line)) {
        // getline leaves the CR of a CRLF line. If it stayed, the header cut below would turn
        // "[10de]" into "10de]" and no lookup would match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line[0] == '[') section = line.substr(1, line.size() - 2);
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Skipping the semicolon gives an entry the same key whether or not it is commented out:
        // in ";0412=2" the key starts at 1 and the equals sign is at 5, so the four characters
        // 0412 remain.
        size_t key = line[0] == ';' ? 1 : 0;
        entries[section + "|" + line.substr(key, equals - key)] = line;
    }
    return entries;
}

// Each test gets a sample made afresh from the look-alikes file, in three forms that must agree:
// the text, the counts reported by MakeSampleIni and the entries parsed back from the text.
class SampleSections : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = std::string(SAMPLE_OVERRIDES_DATA) + "/look-alikes.ids";
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file) << path;
        std::vector<std::string> problems;
        PciDatabase database = ReadPciIds(file, path, &problems);
        // A malformed line would drop its device, and a row that expects it not to be listed would
        // then pass for the wrong reason.
        EXPECT_EQ(problems, std::vector<std::string>());
        sample_ = MakeSampleIni(database, &counts_);
        entries_ = Entries(sample_);
    }

    std::string sample_;
    // Filled by MakeSampleIni, independently of the parsing in Entries, so the two can be checked
    // against each other.
    SampleCounts counts_;
    std::map<std::string, std::string> entries_;
};

// One row is about one section only, so a device may have two: 0190 is expected in legacyNV and
// expected to be absent from 10de, and 0097 is the other way round.
struct Case {
    const char* Section;  // where the vendor's sections would list it
    const char* Key;
    // True also for an entry that the sample writes commented out, since Entries keeps those.
    bool Listed;
    // Used only in the failure message.
    const char* Why;
};

// A device added to the look-alikes file that the sample lists needs a row with true here, or the
// total at the end of the test no longer fits. Rows with false aren't counted; they name the near
// misses, so that a failure says which rule let one in. Don't repeat a row with true: it would be
// counted twice against one entry.
const Case kCases[] = {
    // NVIDIA: the chip decides, by its name in the database, not the marketing name.
    {"legacyNV", "0190", true, "G80"},
    {"legacyNV", "05e3", true, "GT200b: a revision letter"},
    {"legacyNV", "0605", true, "G92"},
    {"legacyNV", "0640", true, "G96C"},
    {"legacyNV", "0659", true, "G96CGL: revision and workstation letters"},
    {"legacyNV", "06e8", true, "G98M: mobile"},
    {"legacyNV", "0a20", true, "GT216"},
    {"legacyNV", "0ca3", true, "GT215"},
    {"legacyNV", "10c3", true, "GT218 with a device ID of the Fermi range and an 8400 GS name"},
    {"legacyNV", "0849", true, "C77: integrated GeForce 8200"},
    {"legacyNV", "084c", true, "C77 sold under its chipset's name"},
    {"legacyNV", "0869", true, "MCP7A [GeForce 9400]: graphics under the chipset's own name"},
    {"legacyNV", "08a0", true, "MCP89: the GeForce 320M"},
    {"legacyNV", "0e00", false, "GT2150 is not GT215"},
    {"legacyNV", "0e01", false, "G920 is not G92"},
    {"legacyNV", "0e02", false, "GT21 is no chip"},
    {"legacyNV", "0e03", false, "MCP7A SMBus"},
    {"legacyNV", "0e04", false, "MCP7A Memory Controller"},
    {"legacyNV", "0e05", false, "MCP7A [GeForce 9400] Memory Controller"},
    {"legacyNV", "0752", false, "MCP78S [GeForce 8200] SMBus: a function named after the graphics"},
    {"legacyNV", "0aa2", false, "MCP79 SMBus"},
    {"legacyNV", "0be2", false, "GT216 HDMI Audio Controller"},
    {"legacyNV", "0be3", false, "High Definition Audio Controller"},
    {"legacyNV", "05b8", false, "NF200 switch for GTX 295"},
    {"legacyNV", "0097", false, "G70 [GeForce GTS 250]: a GeForce 7 chip whatever its name"},
    {"legacyNV", "0dc4", false, "GF106: Fermi"},
    {"legacyNV", "13c2", false, "GM204: Maxwell"},
    {"10de", "0090", true, "G70"},
    {"10de", "0097", true, "G70 [GeForce GTS 250]"},
    {"10de", "0396", true, "G73 without a marketing name"},
    {"10de", "01a0", true, "NV1A, named after the chipset"},
    {"10de", "01f0", true, "NV1F C17: two chip codes"},
    {"10de", "02a0", true, "NV2A: a hexadecimal NV number"},
    {"10de", "0241", true, "C51: integrated GeForce 6150"},
    {"10de", "07e0", true, "C73 (GeForce 7150) is not C77 to C79"},
    {"10de", "0243", false, "C51 PCI Express Bridge"},
    {"10de", "026a", false, "MCP51 MCI: a chipset function without function words"},
    {"10de", "0190", false, "G80 is of the DX10 generation"},
    {"10de", "0849", false, "C77 is of the DX10 generation"},
    {"10de", "0dc4", false, "GF106"},
    // AMD: chips before Evergreen, graphics only.
    {"1002", "9440", true, "RV770"},
    {"1002", "944c", true, "RV770 LE: a tier word before the brackets"},
    {"1002", "9441", true, "R700"},
    {"1002", "7240", true, "R580+"},
    {"1002", "4e64", true, "R300 (Secondary): the second head is a display function too"},
    {"1002", "9612", true, "RS780M: integrated"},
    {"1002", "5a61", true, "RC410: integrated"},
    {"1002", "4c52", true, "M1: a mobile code"},
    {"1002", "4749", true, "3D Rage PRO PCI"},
    {"1002", "4354", true, "215CT: an ATI part number"},
    {"1002", "aa30", false, "RV770 HDMI Audio"},
    {"1002", "7910", false, "RS690 Host Bridge"},
    {"1002", "4243", false, "R200 PCI Bridge [All-in-Wonder...]"},
    {"1002", "5a3f", false, "RC4xx/RS4xx PCI Bridge"},
    {"1002", "5951", false, "RX480/RX482 Host Bridge is a chipset, not the Radeon RX 480"},
    {"1002", "67df", false, "Ellesmere: the Radeon RX 480"},
    {"1002", "6899", false, "Cypress: the HD 5850, Evergreen"},
    {"1002", "6738", false, "Barts: the HD 6870"},
    {"1002", "9802", false, "Wrestler: an Evergreen APU"},
    {"1002", "4630", false, "XENOS: the Xbox 360's"},
    // Intel: every graphics device, no other function.
    {"8086", "0412", true, "Integrated Graphics Controller"},
    {"8086", "0166", true, "Graphics Controller"},
    {"8086", "015a", true, "Ivy Bridge is no bridge"},
    {"8086", "2592", true, "Express Graphics Controller"},
    {"8086", "4680", true, "AlderLake-S GT1"},
    {"8086", "4f80", true, "DG2 without a marketing name"},
    {"8086", "56a0", true, "DG2 [Arc A770]"},
    {"8086", "7800", true, "82740 (i740) AGP Graphics Accelerator"},
    {"8086", "0c00", false, "DRAM Controller"},
    {"8086", "0c0c", false, "HD Audio Controller"},
    {"8086", "2a41", false, "PCI Express Graphics Port"},
    {"8086", "4f90", false, "DG2 Audio Controller"},
    {"8086", "7120", false, "Graphics Memory Controller Hub"},
    {"8086", "6330", false, "another vendor's graphics"},
};

TEST_F(SampleSections, ListEachDeviceByItsChipAndFunction) {
    for (const Case& c : kCases) {
        // The key is put together as in Entries, for example "legacyNV|05e3", with the hexadecimal
        // digits in lower case; an upper-case key in the table would not be found.
        bool listed = entries_.count(std::string(c.Section) + "|" + c.Key) != 0;
        EXPECT_EQ(listed, c.Listed) << "[" << c.Section << "] " << c.Key << ": " << c.Why;
    }
    // Nothing is listed that the table does not expect.
    size_t expected = 0;
    for (const Case& c : kCases) expected += c.Listed ? 1 : 0;
    // With each expected entry found by the loop above, an equal total leaves no room for an extra
    // one. A device listed in the wrong section shows up here even when the table has no row for
    // that pair.
    EXPECT_EQ(entries_.size(), expected) << sample_;
    // The four section counts must add up to the same total, which ties the numbers reported to
    // the caller to the entries really written. Only the sum is checked: a device counted under
    // the wrong vendor would not change it.
    EXPECT_EQ(counts_.LegacyNv + counts_.Nvidia + counts_.Amd + counts_.Intel, expected);
}

}  // namespace
