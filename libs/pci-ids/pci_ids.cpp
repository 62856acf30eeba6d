// Reads the PCI ID database within its bounds, one line at a time.
#include "pci_ids.h"

#include <map>

#include "bounded_lines.h"

const char kDebianPciIds[] = "/usr/share/misc/pci.ids";

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `digits` hexadecimal digits at `at`.
bool ReadHex(const std::string& line, size_t at, size_t digits, uint16_t* value) {
    // Keeps the loop from indexing past the end. Callers ask for at most four digits, so the
    // result fits 16 bits: "10de" gives 0x10DE.
    if (line.size() < at + digits) return false;
    unsigned v = 0;
    for (size_t i = 0; i < digits; ++i) {
        int d = HexDigit(line[at + i]);
        if (d < 0) return false;
        v = v * 16 + (unsigned)d;
    }
    *value = (uint16_t)v;
    return true;
}

// The name after the two spaces at `at`, without trailing blanks; false when there is none.
bool ReadName(const std::string& line, size_t at, std::string* name) {
    // compare throws when `at` lies past the end of the line. Callers therefore run ReadHex on the
    // digits just before `at` first, which proves the line reaches that far.
    if (line.compare(at, 2, "  ") != 0) return false;
    size_t end = line.find_last_not_of(" \t");
    // Catches an ID followed only by blanks: in "10de  " the last other character is at 3, before
    // the name's start at 6.
    if (end == std::string::npos || end < at + 2) return false;
    *name = line.substr(at + 2, end + 1 - (at + 2));
    // Refuses a third space, so the name starts exactly two characters after the ID.
    return name->find_first_not_of(' ') == 0;
}

// A name is written into the sample as a comment line of its own: a control character (a
// carriage return above all) could end that line and start a key.
bool HasControlCharacter(const std::string& name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// The state of one scan. The In and Skipping flags tell a missing parent from a refused one: lines
// under a missing parent are reported, while those under a refused parent are dropped silently, so
// one bad line does not cause a flood of reports. It holds references to the file name and the
// handler and must not outlive them.
struct Reader {
    Reader(const std::string& fileName, std::vector<std::string>* problems, const PciIdsHandler& handler)
        : FileName(fileName), Problems(problems), Handler(handler) {}

    const std::string& FileName;
    std::vector<std::string>* Problems;
    const PciIdsHandler& Handler;
    std::string Version;
    bool VendorSeen = false;  // the header ends at the first vendor kept
    uint16_t VendorId = 0;    // of the last vendor kept
    size_t LineNumber = 0;
    bool InClasses = false;           // past the first "C " line: the list of device classes
    bool InVendor = false;            // the last vendor line was kept (its devices follow)
    bool SkippingVendor = false;      // the last vendor line was refused: so are its devices, silently
    bool InDevice = false;            // a device line was kept since the last vendor line
    bool SkippingDevice = false;      // the last device line was refused: so are its subsystems, silently
    // The line each kept vendor stands on, which a report of a repeated ID quotes.
    std::map<uint16_t, size_t> VendorLines;
    std::map<uint16_t, size_t> DeviceLines;  // of the current vendor

    void Report(const std::string& what) {
        Problems->push_back(FileName + ":" + std::to_string(LineNumber) + ": " + what);
    }

    void HeaderComment(const std::string& line) {
        // The first version found wins, and comments after the first kept vendor are not searched.
        if (!Version.empty() || VendorSeen) return;
        size_t at = line.find_first_not_of("# \t");
        if (at == std::string::npos || line.compare(at, 8, "Version:") != 0) return;
        // With nothing but blanks after the colon, `begin` is npos and the version stays empty.
        // Otherwise blanks are trimmed at both ends: "# Version: 7 " gives "7".
        size_t begin = line.find_first_not_of(" \t", at + 8), end = line.find_last_not_of(" \t");
        if (begin != std::string::npos) Version = line.substr(begin, end + 1 - begin);
    }

    void Vendor(const std::string& line) {
        // The vendor counts as refused until the end of this method, so each early return leaves
        // its devices to be skipped.
        InVendor = InDevice = SkippingDevice = false;
        SkippingVendor = true;
        uint16_t id;
        std::string name;
        if (!ReadHex(line, 0, 4, &id) || !ReadName(line, 4, &name))
            return Report("expected a vendor: four hexadecimal digits, two spaces and a name");
        if (HasControlCharacter(name)) return Report("control character in the vendor's name");
        auto seen = VendorLines.find(id);
        if (seen != VendorLines.end())
            return Report("vendor " + line.substr(0, 4) + " again (first on line " + std::to_string(seen->second) +
                          ")");
        VendorLines[id] = LineNumber;
        // Device IDs are unique only within a vendor, so the same ID may come again under the next
        // one.
        DeviceLines.clear();
        VendorId = id;
        VendorSeen = true;
        if (Handler.Vendor) Handler.Vendor(id, name);
        InVendor = true;
        SkippingVendor = false;
    }

    void Device(const std::string& line) {
        InDevice = false;
        SkippingDevice = true;
        // Must come before the InVendor test: a refused vendor leaves InVendor false too, and each
        // of its devices would be reported.
        if (SkippingVendor) return;
        if (!InVendor) return Report("a device before any vendor");
        uint16_t id;
        std::string name;
        if (!ReadHex(line, 1, 4, &id) || !ReadName(line, 5, &name))
            return Report("expected a device: a tab, four hexadecimal digits, two spaces and a name");
        if (HasControlCharacter(name)) return Report("control character in the device's name");
        auto seen = DeviceLines.find(id);
        if (seen != DeviceLines.end())
            return Report("device " + line.substr(1, 4) + " again in this vendor (first on line " +
                          std::to_string(seen->second) + ")");
        DeviceLines[id] = LineNumber;
        if (Handler.Device) Handler.Device(VendorId, id, name);
        InDevice = true;
        SkippingDevice = false;
    }

    void Subsystem(const std::string& line) {
        // The same order as in Device: silence under a refused parent first, then the complaint
        // about a missing one.
        if (SkippingVendor || SkippingDevice) return;
        uint16_t vendor, device;
        std::string name;
        if (!InDevice) return Report("a subsystem before any device");
        // In "\t\t1043 8304  name" the IDs start at 2 and 7, the single space is at 6 and the
        // name's two spaces are at 11. The values are read only to check the shape.
        if (!ReadHex(line, 2, 4, &vendor) || line.compare(6, 1, " ") != 0 || !ReadHex(line, 7, 4, &device) ||
            !ReadName(line, 11, &name))
            Report("expected a subsystem: two tabs, two IDs of four hexadecimal digits, two spaces and a name");
    }

    // "C xx  name", then "\txx  name" (subclass) and "\t\txx  name" (programming interface).
    void ClassLine(const std::string& line) {
        // The number of tabs is also the index of the code: in "\t\t00  name" it is 2, and the
        // name's spaces follow at 4. Line has already dropped blank lines, so some other character
        // is found.
        size_t tabs = line.find_first_not_of('\t');
        uint16_t code;
        std::string name;
        bool good = tabs == 0 ? line.compare(0, 2, "C ") == 0 && ReadHex(line, 2, 2, &code) && ReadName(line, 4, &name)
                              : tabs <= 2 && ReadHex(line, tabs, 2, &code) && ReadName(line, tabs + 2, &name);
        if (!good) Report("expected a device class, subclass or programming interface: two hexadecimal digits, two spaces and a name");
    }

    void Line(const std::string& line) {
        // Dropping blank lines first also guarantees that line[0] below exists.
        if (line.find_first_not_of(" \t") == std::string::npos) return;
        if (line[0] == '#') return HeaderComment(line);
        // Never reset: the tabbed lines of the class list would otherwise be taken for devices and
        // subsystems.
        if (line.compare(0, 2, "C ") == 0) InClasses = true;
        if (InClasses) return ClassLine(line);
        // The longest run of tabs is tested first, because each shorter prefix matches the longer
        // ones too.
        if (line.compare(0, 3, "\t\t\t") == 0) return Report("more than two tabs");
        if (line.compare(0, 2, "\t\t") == 0) return Subsystem(line);
        if (line[0] == '\t') return Device(line);
        Vendor(line);
    }
};

}  // namespace

std::string ScanPciIds(std::istream& in, const std::string& fileName, std::vector<std::string>* problems,
                       const PciIdsHandler& handler, const PciIdsLimits& limits) {
    Reader reader(fileName, problems, handler);
    BoundedLines lines = StartBoundedLines(in, limits.LineBytes);
    std::string line;
    // A stream that fails ends the reading; the caller asks the stream why.
    for (LineRead read; (read = ReadBoundedLine(lines, &line)) != LineRead::End && read != LineRead::Failed;) {
        // Counted before any line is refused, overlong ones included, so that reported numbers
        // match the file.
        ++reader.LineNumber;
        // With a limit of 3, the fourth line is reported under its own number and the scan stops
        // there.
        if (reader.LineNumber > limits.Lines) {
            reader.Report("more than " + std::to_string(limits.Lines) + " lines; the rest is not read");
            break;
        }
        if (read == LineRead::TooLong) {
            reader.Report("line longer than " + std::to_string(limits.LineBytes) + " bytes");
            continue;
        }
        reader.Line(line);
    }
    return reader.Version;
}

PciDatabase ReadPciIds(std::istream& in, const std::string& fileName, std::vector<std::string>* problems,
                       const PciIdsLimits& limits) {
    PciDatabase database;
    PciIdsHandler keep;
    keep.Vendor = [&database](uint16_t vendor, const std::string& name) {
        database.Vendors.push_back(PciVendor{vendor, name, {}});
    };
    keep.Device = [&database](uint16_t, uint16_t device, const std::string& name) {
        // back() exists and is the right vendor: the Reader hands on a device only under a kept
        // vendor, which the callback above has just appended.
        database.Vendors.back().Devices.push_back(PciDevice{device, name});
    };
    database.Version = ScanPciIds(in, fileName, problems, keep, limits);
    return database;
}

// A linear search. The pointer leads into the database and holds only until its list of vendors
// changes or is destroyed.
const PciVendor* FindVendor(const PciDatabase& database, uint16_t id) {
    for (const PciVendor& vendor : database.Vendors)
        if (vendor.Id == id) return &vendor;
    return nullptr;
}
