#pragma once

#include <cstddef>
#include <string>

enum class FileRead { Read, Missing, Failed };

// Reads a whole file of at most `limit` bytes, never more than one byte past it; `what` says
// why a file was not read ("longer than ...", or the system's reason).
FileRead ReadBoundedFile(const std::string& path, size_t limit, std::string* text, std::string* what);
