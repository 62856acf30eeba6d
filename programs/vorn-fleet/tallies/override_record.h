// What a report records of the override sets it was graded with, so that reports of shards
// are only ever added up over the same files, and the entries the change makes Windows answer
// otherwise, so that the report says what changed.
#pragma once

#include <string>

#include "grading/pc_grading.h"
#include "tallies/comparison.h"

// The files of `set`, read from `folder`, by their names in the folder.
OverrideRecord RecordOverrideSet(const std::string& folder, const OverrideSet& set);

// Into `comparison`: the entries whose answer (GetPrivateProfileIntA's, a key without a number
// answering as one that is not there) differs between the two sets, and how many there are.
void RecordDifferingEntries(const OverrideSet& before, const OverrideSet& after, Comparison* comparison);
