// Finds a file in a folder whatever the case of its name and reads it only when it is a regular
// file.
#include "folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] != 0 && i < b.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return a[i] == 0 && i == b.size();
}

FileReading Failed(FileReading::Outcome outcome, int error) {
    FileReading reading;
    reading.Result = outcome;
    reading.Error = error;
    return reading;
}

}  // namespace

std::vector<std::string> NamesIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return {name};
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing))
        if (SameIgnoringCase(entry->d_name, name)) names.push_back(entry->d_name);
    closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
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

const char* KindOfFile(unsigned mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    return "not a regular file";
}
