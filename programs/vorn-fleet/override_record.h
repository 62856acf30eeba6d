// What a report records of the override set it was graded with, so that reports of shards
// are only ever added up over the same files.
#pragma once

#include <string>

#include "comparison.h"
#include "pc_grading.h"

// The files of `set`, read from `folder`, by their names in the folder.
OverrideRecord RecordOverrideSet(const std::string& folder, const OverrideSet& set);

// The SHA-256 of `bytes`, 64 lower-case hex digits.
std::string Sha256Hex(const std::string& bytes);
