#pragma once

#include <stdint.h>

#include "platform.h"
#include "scoring/graphics_facts.h"

// Describes an AMD board into an all-zero record through the driver's GINF channel. True
// when a shader count was obtained. The channel exists only inside one call.
bool ProbeAmd(GraphicsFacts* facts);

HRESULT OpenGinfChannel();
void CloseGinfChannel();
HRESULT QueryGinf(uint32_t command, uint32_t* output);
