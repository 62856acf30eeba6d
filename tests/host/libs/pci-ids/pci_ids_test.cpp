// Reading the PCI ID database: what is kept, and every line that is not understood reported
// as FILE:LINE without losing the lines around it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pci_ids.h"

namespace {

// "vendor:device name" of every device kept, in order.
std::vector<std::string> Devices(const PciDatabase& database) {
    std::vector<std::string> devices;
    for (const PciVendor& vendor : database.Vendors)
        for (const PciDevice& device : vendor.Devices) {
            // Two IDs of four digits, the colon, the space and the terminator take 11 of the 16
            // bytes. The buffer then goes in front of the name, as in "10de:0605 G92".
            char ids[16];
            std::snprintf(ids, sizeof ids, "%04x:%04x ", vendor.Id, device.Id);
            devices.push_back(ids + device.Name);
        }
    return devices;
}

// Hands the text to ReadPciIds as a stream under the name "pci.ids", which is why the expected
// problems start with "pci.ids:LINE: ". Limits left out are the defaults of PciIdsLimits.
PciDatabase Read(const std::string& text, std::vector<std::string>* problems,
                 const PciIdsLimits& limits = PciIdsLimits()) {
    std::istringstream in(text);
    return ReadPciIds(in, "pci.ids", problems, limits);
}

TEST(PciIds, KeepsVendorsDevicesAndTheHeaderVersionOnly) {
    std::vector<std::string> problems;
    // The \r before a line break belongs neither to the version nor to a name, and the spaces
    // after "GTX 285]" are cut. The second Version line stands after the first vendor and must not
    // replace 2023.04.10. The line "C 03" ends the vendors: were it passed over, "\t00" would be
    // read as a malformed device of 8086.
    PciDatabase database = Read(
        "#\n#\tList of PCI ID's\n#\n#\tVersion: 2023.04.10\r\n#\tDate:    2023-04-10 20:08:02\n\n"
        "10de  NVIDIA Corporation\n"
        "# a comment between devices\n"
        "\t05e3  GT200b [GeForce GTX 285]  \n"
        "\t\t10de 065b  GeForce GTX 285\n"
        "\t\t1043 82e0  ENGTX285\n"
        "\t0605  G92 [GeForce 9800 GT]\r\n"
        "8086  Intel Corporation\n"
        "#\tVersion: 1999.01.01\n"
        "\t0412  Xeon E3-1200 v3/4th Gen Core Processor Integrated Graphics Controller\n"
        "C 03  Display controller\n"
        "\t00  VGA compatible controller\n"
        "\t\t01  8514 controller\n",
        &problems);
    // Subsystem and class lines are left out of the result, yet they are understood, so they must
    // not show up as problems.
    EXPECT_EQ(problems, std::vector<std::string>());
    EXPECT_EQ(database.Version, "2023.04.10");
    EXPECT_EQ(Devices(database), (std::vector<std::string>{
                                     "10de:05e3 GT200b [GeForce GTX 285]",
                                     "10de:0605 G92 [GeForce 9800 GT]",
                                     "8086:0412 Xeon E3-1200 v3/4th Gen Core Processor Integrated Graphics Controller",
                                 }));
    // A null result has to stop the test here, because the next line dereferences it.
    ASSERT_NE(FindVendor(database, 0x8086), nullptr);
    EXPECT_EQ(FindVendor(database, 0x8086)->Name, "Intel Corporation");
    EXPECT_EQ(FindVendor(database, 0x1002), nullptr);
}

TEST(PciIds, ReportsEachBadLineAndKeepsTheOthers) {
    const std::string vendor = "pci.ids:3: expected a vendor: four hexadecimal digits, two spaces and a name";
    const std::string device = "pci.ids:3: expected a device: a tab, four hexadecimal digits, two spaces and a name";
    struct Case {
        std::string Line;  // the third line, between good lines
        std::string Problem;
        bool KeepsNextDevice = true;  // false: the next device is of the refused vendor
    };
    const Case cases[] = {
        {"1002 one space", vendor, false},
        {"10z2  Bad digit", vendor, false},
        {"1002  ", vendor, false},
        {"10de  NVIDIA again", "pci.ids:3: vendor 10de again (first on line 1)", false},
        {"\t0605 one space", device},
        {"\t06g5  Bad digit", device},
        {"\t0605", device},
        {"\t0190  G80 [GeForce 8800 GTX]", "pci.ids:3: device 0190 again in this vendor (first on line 2)"},
        {"\t0191  G80\r[GeForce 8800 GTX]", "pci.ids:3: control character in the device's name"},
        {"\t\t10de 065b", "pci.ids:3: expected a subsystem: two tabs, two IDs of four hexadecimal digits, two "
                          "spaces and a name"},
        {"\t\t\t0605  Three tabs", "pci.ids:3: more than two tabs"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        std::string text = "10de  NVIDIA\n\t0190  G80\n" + c.Line + "\n\t0605  G92 [GeForce 9800 GT]\n";
        PciDatabase database = Read(text, &problems);
        // Exactly one problem is expected, so a device dropped along with its refused vendor adds
        // none of its own.
        EXPECT_EQ(problems, std::vector<std::string>{c.Problem}) << c.Line;
        // Device 0190 keeps its first name, also in the case that gives it again as "G80 [GeForce
        // 8800 GTX]".
        std::vector<std::string> kept = {"10de:0190 G80"};
        if (c.KeepsNextDevice) kept.push_back("10de:0605 G92 [GeForce 9800 GT]");
        EXPECT_EQ(Devices(database), kept) << c.Line;
    }
}

TEST(PciIds, TheDevicesOfARefusedVendorAreNotReportedOneByOne) {
    std::vector<std::string> problems;
    PciDatabase database =
        Read("\t0001  Before any vendor\n10g3  Bad\n\t0605  G92\n\t\t10de 065b  Sub\n8086  Intel\n\t0412  HD\n"
             "\t0413  Bad  \x01\n\t\t8086 0001  Sub of a refused device\n",
             &problems);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "pci.ids:1: a device before any vendor",
                            "pci.ids:2: expected a vendor: four hexadecimal digits, two spaces and a name",
                            "pci.ids:7: control character in the device's name",
                        }));
    EXPECT_EQ(Devices(database), std::vector<std::string>{"8086:0412 HD"});
}

TEST(PciIds, ReportsASubsystemBeforeAnyDeviceAndABadClassLine) {
    std::vector<std::string> problems;
    Read("10de  NVIDIA\n\t\t10de 065b  Sub\nC 03  Display controller\n\tzz  Bad\nC 04\n", &problems);
    const std::string badClass = ": expected a device class, subclass or programming interface: two hexadecimal "
                                 "digits, two spaces and a name";
    EXPECT_EQ(problems, (std::vector<std::string>{"pci.ids:2: a subsystem before any device",
                                                  "pci.ids:4" + badClass, "pci.ids:5" + badClass}));
}

TEST(PciIds, HoldsNoLineOrFileBeyondItsLimits) {
    PciIdsLimits limits;
    limits.LineBytes = 40;
    limits.Lines = 4;
    std::vector<std::string> problems;
    PciDatabase database = Read("10de  NVIDIA\n\t0605  " + std::string(100, 'x') +
                                    "\n\t0606  G92 [GeForce 8800 GS]\n\t0607  G92\n\t0608  G92M\n\t0609  G92M\n",
                                &problems, limits);
    EXPECT_EQ(problems, (std::vector<std::string>{"pci.ids:2: line longer than 40 bytes",
                                                  "pci.ids:5: more than 4 lines; the rest is not read"}));
    EXPECT_EQ(Devices(database), (std::vector<std::string>{"10de:0606 G92 [GeForce 8800 GS]", "10de:0607 G92"}));
}

}  // namespace
