// The seed corpus: machines of every vendor branch built here, and the example profiles.
#pragma once

#include <string>
#include <vector>

// Writes one seed per built-in machine and per profile into `directory`; returns the exit
// status (0, or 1 after printing why a profile could not be read or a file written).
int WriteSeedCorpus(const std::string& directory, const std::vector<std::string>& profiles);
