// The operator's override values, read at the moment a scorer needs them (never cached),
// from files in the process's current directory.
#pragma once

#include <stdint.h>

#include "probes/adapter_identity.h"
#include "scoring/graphics_route.h"

const char kBoardOverrideFile[] = ".\\evalPerformance.ini";
const char kMachineOverrideFile[] = ".\\Tolkgameset.ini";

// "legacyNV" entry of the board in .\evalPerformance.ini; default 0.
uint32_t ReadLegacyNvidiaFlag(const AdapterIdentity& identity);

// The board's own entry in .\evalPerformance.ini: section VendorKey, key DeviceKey. The value
// read is noted in the route.
uint32_t ReadBoardOverride(const AdapterIdentity& identity, uint32_t defaultValue, GraphicsRoute* route);

// The board entry of an AMD board without GINF when the file has none. One entry serves both
// tiers: it caps the DX9C memory-only score, and below 6 it is the DX11 score 0.
const uint32_t kAmdWithoutGinfDefault = 4;
// The board entry of an NVIDIA board without a shader count when the file has none: the bound
// of its memory-only DX9C score.
const uint32_t kNvidiaWithoutShadersDefault = 3;
// The board entry of an Intel board when the file has none: its DX9C graphics score.
const uint32_t kIntelScoreDefault = 2;
// Without an "8gmax" value, a 64-bit machine with about 8 GB is held to this DX11 system score.
const uint16_t kEightGigabyteDefaultCap = 5;

// "8gmax" of section "BV" in .\Tolkgameset.ini; default 0.
uint32_t ReadEightGigabyteCap();
