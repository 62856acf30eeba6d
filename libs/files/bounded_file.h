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
    const char* Kind = "";     // NotAFile: what is there ("a FIFO", "a socket"...: folder_files.h)
    std::string Text;          // the whole file when Read
};

// The file at `path`, when it holds at most `limit` bytes.
FileReading ReadBoundedFile(const std::string& path, size_t limit);

// The rest of a stream already open (standard input), the same way. The stream stays open.
FileReading ReadBoundedStream(std::FILE* stream, size_t limit);

// What is wrong with a file of at most `limit` bytes (a whole number of MiB) that was not
// read, as it is said after "FILE: ".
std::string FileProblem(const FileReading& file, size_t limit);
