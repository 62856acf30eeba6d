// The first way to make a population: the parts of given profiles mixed.
#pragma once

#include <map>
#include <random>
#include <string>
#include <vector>

#include "ini_profile.h"

// A profile as its sections' text, by section name.
typedef std::map<std::string, std::string> Sections;

Sections SplitSections(const std::string& ini);

// A PC that takes its graphics board (Direct3D 9, DirectDraw, NVAPI and GINF), its processor
// and its Windows from three of `examples` picked at random, and a memory size of its own.
ProfileReading MixProfiles(const std::string& id, const std::vector<Sections>& examples, std::mt19937& random);
