/*
 * Looks up the built-in page file for a request path, "/" meaning "/index.html".
 */
#include "console/page/page_files.h"

namespace console {

const PageFile* FindPageFile(const std::string& path) {
    const std::string wanted = path == "/" ? "/index.html" : path;
    for (const PageFile& file : PageFiles())
        if (wanted == file.Path) return &file;
    return nullptr;
}

}  // namespace console
