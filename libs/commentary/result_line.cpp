// Formats the result line that follows the commentary.
#include "result_line.h"

#include <cstdio>

namespace commentary {

std::string ResultLine(int returned, unsigned dx9Level, unsigned dx11Level) {
    // With 32-bit values the longest line is 74 characters plus the terminator.
    char line[96];
    std::snprintf(line, sizeof line, "VornLV returned %d: DX9C level %u, DX11 level %u\n", returned, dx9Level,
                  dx11Level);
    return line;
}

}  // namespace commentary
