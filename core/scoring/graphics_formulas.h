// The graphics scorers' tables, as functions of the facts a probe left behind. m, s and b
// below are MemoryMB, ShaderCount and BusWidthBits, read after any nominal-memory correction.
#pragma once

#include <stdint.h>

#include "probes/adapter_identity.h"
#include "probes/graphics_facts.h"

// DX9C tier.

// NVIDIA boards listed under "legacyNV": 2 to 9.
uint16_t Dx9LegacyNvidiaScore(const GraphicsFacts& facts);
// NVIDIA boards on the newer formula: the shader score, one lower on major version 5.
uint16_t Dx9KeplerShaderScore(const GraphicsFacts& facts, uint32_t majorVersion);
uint16_t Dx9KeplerMemoryScore(const GraphicsFacts& facts);
// The smaller of the two, at most 12.
uint16_t Dx9KeplerScore(const GraphicsFacts& facts, uint32_t majorVersion);
// AMD boards that answered over GINF: the shader score after its clock adjustments.
uint16_t Dx9AmdShaderScore(const GraphicsFacts& facts);
uint16_t Dx9AmdMemoryScore(const GraphicsFacts& facts);
// The smaller of the two, at most 12.
uint16_t Dx9AmdScore(const GraphicsFacts& facts);
// Boards that could not be probed, by their video memory alone: 3 to 9. Prints the size.
uint16_t ScoreByMemoryOnly(uint16_t memoryMB);

// DX11 tier.

// Device IDs 0x1100 to 0x11FF, told by their key's first two digits.
bool IsKeplerClassDevice(const AdapterIdentity& identity);
// Prints why an NVIDIA board falls short of the tier; true when it does not.
bool PassesDx11NvidiaGate(const GraphicsFacts& facts);
// NVIDIA boards listed under "legacyNV", once past the gate: 0 to 3.
uint16_t Dx11LegacyNvidiaScore(const GraphicsFacts& facts);
// Kepler and Maxwell table before the Maxwell bonus and the narrow-bus cap: 0 to 9.
uint16_t Dx11KeplerMaxwellBaseScore(const GraphicsFacts& facts);
// With the bonus and the cap: 0 to 10.
uint16_t Dx11KeplerMaxwellScore(const GraphicsFacts& facts, bool maxwellClass);
// Prints why an AMD board falls short of the tier; true when it does not.
bool PassesDx11AmdGate(const GraphicsFacts& facts);
// AMD boards past the gate, from the GCN or the 5 and 6 series table: 0 to 7.
uint16_t Dx11AmdScore(const GraphicsFacts& facts);
// AMD boards without GINF: the operator's value less 6, bounded by 0 or 3 by the video memory.
uint16_t Dx11AmdFallbackScore(uint32_t overrideValue, uint16_t videoMemoryMB);
