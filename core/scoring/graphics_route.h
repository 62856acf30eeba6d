// How a graphics scorer reached its score: the rule that decided it, recorded by the scorer as
// it decides, so that the tools can tell operators which entry of the override file matters.
#pragma once

#include <stdint.h>

#include "probes/adapter_identity.h"

enum GraphicsRouteName : uint8_t {
    RouteNotGraded = 0,  // the tier was not graded
    // DX9C tier
    RouteIntelOverride,     // the 0x8086 entry, or its default 2, is the score
    RouteNvidiaMemoryOnly,  // no shader count: the entry (default 3) bounds the memory-only score
    RouteAmdMemoryOnly,     // no GINF: the entry (default 4) bounds the memory-only score
    // DX11 tier
    RouteIntel,
    RouteNvidiaNoShaders,
    RouteNvidiaMaxwell,
    RouteAmdOverride,  // no GINF: the entry (default 4) stands in for the probe
    // both tiers
    RouteUnknownVendor,
    RouteNvidiaLegacy,  // listed under "legacyNV"
    RouteNvidiaKepler,
    RouteAmdGinf,
};

// Whether the file held the board's entry. The library reads an entry through one profile call
// with its default, which cannot tell a missing entry from one equal to the default; the
// simulated Windows can, so the host tools fill this in.
enum OverrideEntry : uint8_t { EntryUnknown = 0, EntryInFile, EntryMissing };

struct GraphicsRoute {
    GraphicsRouteName Name;
    bool GateFailed;         // the NVIDIA or AMD DX11 gate refused the board
    bool ReadOverride;       // the route read the board's own entry (section VendorKey, key DeviceKey)
    uint32_t OverrideValue;  // what that read returned
    OverrideEntry Entry;
    AdapterIdentity Board;  // the adapter as this scorer identified it, with the keys it read
};

// A graphics score with the rule that decided it.
struct GraphicsScore {
    uint16_t Score;
    GraphicsRoute Route;
};

// Identifies display adapter 0 (printing its line) and scores its board by `scoreBoard`, which
// notes its route as it decides.
GraphicsScore ScoreAdapterBoard(uint16_t (*scoreBoard)(const AdapterIdentity& identity, GraphicsRoute* route));

// "nvidia-kepler" and so on; "" for RouteNotGraded.
const char* GraphicsRouteText(GraphicsRouteName name);
