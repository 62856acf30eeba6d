#pragma once

#include <string>

namespace commentary {

// ASCII reads the same in GBK and in UTF-8, so such a line needs no decoding.
bool IsAscii(const std::string& text);

}  // namespace commentary
