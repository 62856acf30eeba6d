// What a report records of the override set it was graded with, so that reports of shards
// are only ever added up over the same files.
#pragma once

#include <string>

#include "grading/pc_grading.h"
#include "tallies/comparison.h"

// The files of `set`, read from `folder`, by their names in the folder.
OverrideRecord RecordOverrideSet(const std::string& folder, const OverrideSet& set);
