// The routes' names as the tools print them, and the scoring of adapter 0's board with its route
// recorded.
#include "scoring/graphics_route.h"

// Gives each route its label and runs a tier's board scorer on the identified adapter. Both tiers
// share ScoreAdapterBoard by passing it their own scorer, which returns the score and fills in the
// route it is handed.
const char* GraphicsRouteText(GraphicsRouteName name) {
    switch (name) {
        case RouteNotGraded: return "";
        case RouteIntelOverride: return "intel-override";
        case RouteNvidiaMemoryOnly: return "nvidia-memory-only";
        case RouteAmdMemoryOnly: return "amd-memory-only";
        case RouteIntel: return "intel";
        case RouteNvidiaNoShaders: return "nvidia-no-shaders";
        case RouteNvidiaMaxwell: return "nvidia-maxwell";
        case RouteAmdOverride: return "amd-override";
        case RouteUnknownVendor: return "unknown-vendor";
        case RouteNvidiaLegacy: return "nvidia-legacy";
        case RouteNvidiaKepler: return "nvidia-kepler";
        case RouteAmdGinf: return "amd-ginf";
    }
    return "";
}

GraphicsScore ScoreAdapterBoard(uint16_t (*scoreBoard)(const AdapterIdentity& identity, GraphicsRoute* route)) {
    AdapterIdentity identity;
    QueryAdapterIdentity(&identity);
    // Zeroing makes the route start as RouteNotGraded with an unknown entry, so a scorer sets only
    // the fields its path touches.
    GraphicsScore result = {};
    result.Route.Board = identity;
    result.Score = scoreBoard(identity, &result.Route);
    return result;
}
