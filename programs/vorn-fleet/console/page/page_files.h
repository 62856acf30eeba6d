// The console's page: the files of programs/vorn-fleet/console/page/, built into vorn-fleet so
// that the console works offline and serves exactly the page it was built with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace console {

struct PageFile {
    const char* Path;  // as requested: "/index.html", "/console.js"
    const char* Type;  // its Content-Type
    const char* Bytes;
    size_t Size;
};

const std::vector<PageFile>& PageFiles();

// The file served at `path` ("/" is the page itself), or nullptr.
const PageFile* FindPageFile(const std::string& path);

}  // namespace console
