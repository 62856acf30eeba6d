#include "bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

FileReading Failed(FileReading::Outcome outcome, int error) {
    FileReading reading;
    reading.Result = outcome;
    reading.Error = error;
    return reading;
}

}  // namespace

FileReading ReadBoundedFile(const std::string& path, size_t limit) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return Failed(FileReading::CannotOpen, errno);
    FileReading reading = ReadBoundedStream(file, limit);
    std::fclose(file);
    return reading;
}

FileReading ReadBoundedRegularFile(const std::string& path, size_t limit) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer, which may never come.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    if (fd < 0) {
        // A socket cannot be opened at all; it is named as what it is.
        int error = errno;
        if (stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return Failed(FileReading::CannotOpen, error);
        FileReading reading = Failed(FileReading::NotAFile, error);
        reading.Kind = KindOfFile(status.st_mode);
        return reading;
    }
    if (fstat(fd, &status) != 0) {
        FileReading reading = Failed(FileReading::CannotRead, errno);
        close(fd);
        return reading;
    }
    if (!S_ISREG(status.st_mode)) {
        close(fd);
        FileReading reading = Failed(FileReading::NotAFile, 0);
        reading.Kind = KindOfFile(status.st_mode);
        return reading;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        FileReading reading = Failed(FileReading::CannotOpen, errno);
        close(fd);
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
        size_t wanted = std::min(sizeof buffer, limit + 1 - reading.Text.size());
        size_t got = std::fread(buffer, 1, wanted, stream);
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

const char* KindOfFile(unsigned mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    return "not a regular file";
}

std::string FileProblem(const FileReading& file, size_t limit) {
    if (file.Result == FileReading::CannotOpen) return std::strerror(file.Error);
    if (file.Result == FileReading::CannotRead) return "cannot be read";
    if (file.Result == FileReading::NotAFile) return std::string(file.Kind) + ", not a file";
    return "longer than " + std::to_string(limit >> 20) + " MiB";
}
