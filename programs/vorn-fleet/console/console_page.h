// The console's page, served by the binary itself so that the console works offline.
#pragma once

namespace console {

extern const char kConsolePage[];

}  // namespace console
