// A graphics board as the reports name it: the PCI vendor and device ID of display adapter 0
// as the DX9C scorer identified it (0 and 0 when Direct3D 9 could not say), which is the board
// whose entries of evalPerformance.ini the scorers read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "entry/grading.h"

struct BoardKey {
    uint32_t Vendor = 0;
    uint32_t Device = 0;
    bool operator<(const BoardKey& other) const {
        return Vendor != other.Vendor ? Vendor < other.Vendor : Device < other.Device;
    }
    bool operator==(const BoardKey& other) const { return Vendor == other.Vendor && Device == other.Device; }
};

// The most boards one report keeps apart. A population holds some thousands of boards at most;
// a run that finds more fails rather than hold a count for every ID a damaged input makes up.
const size_t kMaxBoards = 20000;

BoardKey BoardOf(const GradingResult& result);

// "0x10de": lower-case hexadecimal, at least four digits, as the JSON reports write an ID.
std::string HexId(uint32_t id);
// False unless `text` is an ID as HexId writes it.
bool ReadHexId(const std::string& text, uint32_t* id);
// "10de:13c2", as the text reports and the pages name a board.
std::string BoardLabel(const BoardKey& board);
