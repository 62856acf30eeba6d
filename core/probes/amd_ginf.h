// The AMD probe: the board described through the driver's GINF channel, and each step of the
// channel for the tools.
#pragma once

#include <stdint.h>

#include "platform.h"
#include "probes/graphics_facts.h"

enum GinfCommand : uint32_t {
    GinfVersion = 0,
    GinfMemorySize = 1,
    GinfSimdCount = 2,
    GinfComputeUnitCount = 3,
    GinfBusWidth = 4,
    GinfCoreClock = 5,
    GinfMemoryClock = 6,
};
const uint32_t kGinfCommandCount = 7;

// Describes an AMD board into an all-zero record through the driver's GINF channel. True
// when a shader count was obtained. The channel exists only inside one call.
bool ProbeAmd(GraphicsFacts* facts);

// How far opening the channel got. The objects created up to there stay in the channel
// until CloseGinfChannel.
enum class GinfOpening { Opened, NoDirect3D, DeviceRefused, FormatRefused, SurfaceRefused };

// Opens the channel. Prints nothing.
GinfOpening OpenGinfChannelSilently();
// Opens the channel and prints why it could not; negative on failure.
HRESULT OpenGinfChannelOrPrintWhy();
void CloseGinfChannel();
HRESULT QueryGinf(uint32_t command, uint32_t* output);

// Every command's answer, the channel opened and closed as the probe does it.
struct GinfAnswers {
    GinfOpening Opening;
    HRESULT Status[kGinfCommandCount];  // when Opened
    uint32_t Answer[kGinfCommandCount];  // 0 unless the driver wrote one
};

// Opens the channel, sends every command once, in the order of their codes, and closes it.
// Prints nothing.
void AskEveryGinfCommand(GinfAnswers* answers);
