// The PCI ID database (pci.ids, as Debian's pci.ids package installs it, at
// /usr/share/misc/pci.ids): its vendors, their devices and the version its header names.
// Subsystem lines and the list of device classes at its end are checked for their shape and
// not kept: the programs name devices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

// Where Debian installs the database.
extern const char kDebianPciIds[];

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

// What a reading of the database hands on, line by line, in the order of the file: each vendor
// kept, and each device kept with its vendor's ID.
struct PciIdsHandler {
    std::function<void(uint16_t vendor, const std::string& name)> Vendor;
    std::function<void(uint16_t vendor, uint16_t device, const std::string& name)> Device;
};

// Reads the database, keeping nothing but what `handler` keeps, and returns the version its
// header names ("" when it names none). Every line that is not understood is reported in
// `problems` as "FILE:LINE: what is wrong" and left out; every other line is handed on. Past the
// line limit the rest of the file is reported once and not read.
std::string ScanPciIds(std::istream& in, const std::string& fileName, std::vector<std::string>* problems,
                       const PciIdsHandler& handler, const PciIdsLimits& limits = PciIdsLimits());

// The whole database, read so.
PciDatabase ReadPciIds(std::istream& in, const std::string& fileName, std::vector<std::string>* problems,
                       const PciIdsLimits& limits = PciIdsLimits());

// The vendor with this ID, or null.
const PciVendor* FindVendor(const PciDatabase& database, uint16_t id);
