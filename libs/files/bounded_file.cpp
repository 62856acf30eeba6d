// Reads a whole file into memory, refusing one past its bound without holding more than one byte
// beyond it.
#include "bounded_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

FileReading ReadBoundedFile(const std::string& path, size_t limit) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        FileReading reading;
        reading.Result = FileReading::CannotOpen;
        reading.Error = errno;
        return reading;
    }
    FileReading reading = ReadBoundedStream(file, limit);
    std::fclose(file);
    return reading;
}

FileReading ReadBoundedStream(std::FILE* stream, size_t limit) {
    FileReading reading;
    char buffer[64 * 1024];
    // One byte past the bound tells a file that is too large without reading it whole.
    while (reading.Text.size() <= limit) {
        // With a limit of 10 at most 11 bytes are requested in total; an eleventh byte proves the
        // file too large.
        size_t wanted = std::min(sizeof buffer, limit + 1 - reading.Text.size());
        size_t got = std::fread(buffer, 1, wanted, stream);
        // A short count means either the end or a failure, and only ferror tells them apart.
        if (got < wanted && std::ferror(stream)) {
            reading.Result = FileReading::CannotRead;
            reading.Error = errno;
            reading.Text.clear();
            return reading;
        }
        reading.Text.append(buffer, got);
        if (got < wanted) break;
    }
    if (reading.Text.size() > limit) {
        reading.Result = FileReading::TooLarge;
        reading.Text.clear();
    }
    return reading;
}

std::string FileProblem(const FileReading& file, size_t limit) {
    if (file.Result == FileReading::CannotOpen) return std::strerror(file.Error);
    if (file.Result == FileReading::CannotRead) return "cannot be read";
    if (file.Result == FileReading::NotAFile) return std::string(file.Kind) + ", not a file";
    return "longer than " + std::to_string(limit >> 20) + " MiB";
}
