// The parts of a made-up PC besides its board: processors, memory sizes and Windows versions,
// each drawn in proportions like those of public hardware surveys of players' PCs.
#pragma once

#include <cstdint>
#include <random>

#include "pc_values.h"

// Gives `values` a processor, a memory size and a Windows drawn from the tables.
void DrawSystemParts(std::mt19937& random, ProfileValues* values);

// Sets one field of the profile (and opens its section). Names are this program's own, so
// one that the field table does not know is a fault of the program: it stops.
void GiveNumber(ProfileValues* values, const char* section, const char* key, uint64_t number);
void GiveText(ProfileValues* values, const char* section, const char* key, const char* text);
void OpenSection(ProfileValues* values, const char* section);
