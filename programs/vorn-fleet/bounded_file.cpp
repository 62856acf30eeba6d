/*
 * Reads a file whole into a string under a size bound, telling a missing file from other failures.
 */
#include "bounded_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

FileRead ReadBoundedFile(const std::string& path, size_t limit, std::string* text, std::string* what) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *what = std::strerror(errno);
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    }
    // The extra byte tells a file of exactly `limit` bytes, which passes, from a longer one,
    // without asking its size.
    text->resize(limit + 1);
    size_t got = std::fread(&(*text)[0], 1, text->size(), file);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    text->resize(got);
    if (failed) *what = "cannot be read";
    else if (got > limit) *what = "longer than " + std::to_string(limit >> 20) + " MiB";
    return !failed && got <= limit ? FileRead::Read : FileRead::Failed;
}
