// Whole files read into memory within a bound: whatever a reader is given, it never holds
// more than one byte past the bound.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct FileReading {
    enum Outcome { Read, CannotOpen, CannotRead, TooLarge, NotAFile };
    Outcome Result = Read;
    int Error = 0;             // errno when the file could not be opened or read
    const char* Kind = "";     // NotAFile: what is there ("a FIFO", "a socket", "a device", "a folder")
    std::string Text;          // the whole file when Read
};

// The file at `path`, when it holds at most `limit` bytes.
FileReading ReadBoundedFile(const std::string& path, size_t limit);

// The same, for a file that must be a regular file: anything else at `path` (after links) is
// NotAFile, found without waiting, so that a FIFO nobody writes to cannot hold the reader.
FileReading ReadBoundedRegularFile(const std::string& path, size_t limit);

// The rest of a stream already open (standard input), the same way. The stream stays open.
FileReading ReadBoundedStream(std::FILE* stream, size_t limit);

// What a file of this mode is, as a refusal names it: "a FIFO", "a socket", "a device",
// "a folder", "a symbolic link" or "not a regular file"; "" for a regular file.
const char* KindOfFile(unsigned mode);

// What is wrong with a file of at most `limit` bytes (a whole number of MiB) that was not
// read, as it is said after "FILE: ".
std::string FileProblem(const FileReading& file, size_t limit);
