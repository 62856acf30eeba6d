/*
 * Scans a text byte by byte; an empty one counts as ASCII.
 */
#include "ascii_text.h"

namespace commentary {

bool IsAscii(const std::string& text) {
    for (char c : text)
        if ((unsigned char)c >= 0x80) return false;
    return true;
}

}  // namespace commentary
