// A board named from a graded PC's result, and its IDs as the reports write and read them.
#include "grading/board_key.h"

#include <cstdio>

BoardKey BoardOf(const GradingResult& result) {
    BoardKey board;
    board.Vendor = result.Dx9Route.Board.VendorId;
    board.Device = result.Dx9Route.Board.DeviceId;
    return board;
}

std::string HexId(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", (unsigned)id);
    return text;
}

bool ReadHexId(const std::string& text, uint32_t* id) {
    if (text.size() < 6 || text.size() > 10 || text.compare(0, 2, "0x") != 0) return false;
    uint32_t value = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') value = value * 16 + (uint32_t)(c - '0');
        else if (c >= 'a' && c <= 'f') value = value * 16 + (uint32_t)(c - 'a' + 10);
        else return false;
    }
    // One spelling an ID: no leading zeros past the four digits.
    if (HexId(value) != text) return false;
    *id = value;
    return true;
}

std::string BoardLabel(const BoardKey& board) {
    char text[24];
    std::snprintf(text, sizeof text, "%04x:%04x", (unsigned)board.Vendor, (unsigned)board.Device);
    return text;
}
