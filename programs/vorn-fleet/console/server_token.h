// The console's token: a fresh secret for each run, which every request must carry.
#pragma once

#include <string>

namespace console {

// 128 random bits from the kernel, as 32 lower-case hex digits; false with `error` when the
// kernel gives none.
bool NewToken(std::string* token, std::string* error);

}  // namespace console
