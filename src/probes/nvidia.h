#pragma once

#include "scoring/graphics_facts.h"

// Describes the first GPU the NVIDIA driver enumerates into an all-zero record. True when
// the clock query succeeded, the only case in which MemoryMB is set.
bool ProbeNvidia(GraphicsFacts* facts);
