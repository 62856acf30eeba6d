// Writes a text to a stream, or to a file whole or not at all through PATH.partial, every write
// checked.
#include "output_file.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// PATH.partial put in place of PATH, which may exist.
bool Replace(const std::string& partial, const std::string& path, std::string* why) {
#ifdef _WIN32
    if (MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    *why = "cannot replace it (Windows error " + std::to_string(GetLastError()) + ")";
    return false;
#else
    if (std::rename(partial.c_str(), path.c_str()) == 0) return true;
    *why = std::strerror(errno);
    return false;
#endif
}

}  // namespace

bool WriteAndClose(std::FILE* stream, const std::string& text) {
    bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // fwrite may only have filled the buffer, so a full disk can first show here.
    if (std::fflush(stream) != 0 || std::ferror(stream)) written = false;
    int error = errno;
    if (std::fclose(stream) != 0) {
        written = false;
    } else if (!written) {
        // A successful fclose may still change errno, so the earlier error is put back for the
        // caller's message.
        errno = error;
    }
    return written;
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string* why) {
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        *why = std::strerror(errno);
        return false;
    }
    if (!WriteAndClose(file, text)) {
        *why = std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    if (!Replace(partial, path, why)) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
