// Boards named from the PCI ID database.
#include "tallies/board_names.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "pci_ids.h"
#include "text_encoding.h"

namespace {

// Opens the database; "" or what is wrong. A folder would open and read as empty.
std::string Open(const std::string& path, std::ifstream* database, int* error) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return (*error = EISDIR, "a folder, not a file");
    database->open(path, std::ios::binary);
    if (*database) return "";
    *error = errno;
    return std::strerror(errno);
}

}  // namespace

bool PciIdsReadable(const std::string& path, std::string* why) {
    std::ifstream database;
    int error = 0;
    std::string problem = Open(path, &database, &error);
    if (problem.empty()) return true;
    *why = path + ": " + problem;
    return false;
}

std::map<BoardKey, std::string> PciNames(const std::string& path, const std::set<BoardKey>& boards,
                                         std::vector<std::string>* problems) {
    std::map<BoardKey, std::string> names;
    if (boards.empty()) return names;
    std::ifstream database;
    int error = 0;
    std::string problem = Open(path, &database, &error);
    if (!problem.empty()) {
        if (error != ENOENT) problems->push_back(path + ": " + problem);
        return names;
    }
    PciIdsHandler handler;
    handler.Device = [&boards, &names](uint16_t vendor, uint16_t device, const std::string& name) {
        BoardKey board;
        board.Vendor = vendor;
        board.Device = device;
        // The reports are UTF-8, as the database is written; a name that is not is shown, not passed on.
        if (boards.count(board)) names[board] = IsValidUtf8(name) ? name : GbkToUtf8(name);
    };
    ScanPciIds(database, path, problems, handler);
    if (database.bad()) problems->push_back(path + ": cannot be read to its end");
    return names;
}
