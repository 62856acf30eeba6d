// The correction of the nominal memory size of boards on a 192-bit bus.
#pragma once

#include "probes/graphics_facts.h"

// Prints the memory, shader and bus facts and, on a 192-bit bus, replaces a nominal memory
// size by the usable one (4 GB boards only when IncludeFourGB is true).
void CorrectNominalMemory(GraphicsFacts* facts, bool IncludeFourGB);
