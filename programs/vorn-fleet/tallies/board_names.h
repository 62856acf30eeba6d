// Boards named by the PCI ID database: the device's name there ("GM204 [GeForce GTX 970]").
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "grading/board_key.h"

// False, with `why` set ("FILE: what is wrong"), when the database at `path` cannot be opened.
bool PciIdsReadable(const std::string& path, std::string* why);

// The names the database at `path` gives those of `boards` it lists. A database that is not
// there names none: it is not installed everywhere. One that cannot be read, and each line of
// it that cannot, are said in `problems` (FILE:LINE: what is wrong); the rest still names.
std::map<BoardKey, std::string> PciNames(const std::string& path, const std::set<BoardKey>& boards,
                                         std::vector<std::string>* problems);
