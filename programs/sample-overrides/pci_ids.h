// The PCI ID database (pci.ids, as Debian's pci.ids package installs it): its vendors, their
// devices and the version its header names. Subsystem lines and the list of device classes
// at its end are checked for their shape and not kept: the sample is made per device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

struct PciDevice {
    uint16_t Id = 0;
    std::string Name;
};

struct PciVendor {
    uint16_t Id = 0;
    std::string Name;
    std::vector<PciDevice> Devices;  // in the order of the database
};

struct PciDatabase {
    std::string Version;  // from the "Version:" line of the header comments; empty when it has none
    std::vector<PciVendor> Vendors;
};

// The database holds about 37,000 lines of at most 200 bytes; these leave room for it to grow
// while no input can make the reader hold much more.
struct PciIdsLimits {
    size_t LineBytes = 1024;
    size_t Lines = 400000;
};

// Reads the database. Every line that is not understood is reported in `problems` as
// "FILE:LINE: what is wrong" and left out; every other line is kept. Past the line limit the
// rest of the file is reported once and not read.
PciDatabase ReadPciIds(std::istream& in, const std::string& fileName, std::vector<std::string>* problems,
                       const PciIdsLimits& limits = PciIdsLimits());

// The vendor with this ID, or null.
const PciVendor* FindVendor(const PciDatabase& database, uint16_t id);
