// What a report records of the override set it was graded with, so that reports of shards
// are only ever added up over the same files.
#pragma once

#include <string>

#include "comparison.h"
#include "pc_grading.h"

// The files of `set`, read from `folder`, by their names in the folder.
OverrideRecord RecordOverrideSet(const std::string& folder, const OverrideSet& set);
