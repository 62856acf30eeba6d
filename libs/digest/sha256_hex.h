// The SHA-256 that names an override file's bytes, in reports and on standard error, so that
// two runs can be told to have read the same files.
#pragma once

#include <string>

// The SHA-256 of `bytes`, 64 lower-case hex digits.
std::string Sha256Hex(const std::string& bytes);
