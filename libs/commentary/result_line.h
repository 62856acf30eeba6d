// The line vornlv.exe and vorn-sim print after the commentary: what VornLV returned and the
// two levels it wrote, ending in a line break.
#pragma once

#include <string>

namespace commentary {

std::string ResultLine(int returned, unsigned dx9Level, unsigned dx11Level);

}  // namespace commentary
