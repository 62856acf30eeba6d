// The routes of each tier in the reports' order, their labels and commentary lines.
#include "grading/route_table.h"

#include "explain.h"
#include "scoring/graphics_texts.h"
#include "text_encoding.h"

const std::vector<GraphicsRouteName>& RoutesOf(Tier tier) {
    static const std::vector<GraphicsRouteName> dx9 = {
        RouteIntelOverride, RouteNvidiaMemoryOnly, RouteNvidiaLegacy,  RouteNvidiaKepler,
        RouteAmdGinf,       RouteAmdMemoryOnly,    RouteUnknownVendor,
    };
    static const std::vector<GraphicsRouteName> dx11 = {
        RouteIntel,   RouteNvidiaNoShaders, RouteNvidiaLegacy,  RouteNvidiaKepler, RouteNvidiaMaxwell,
        RouteAmdGinf, RouteAmdOverride,     RouteUnknownVendor, RouteNotGraded,
    };
    return tier == TierDx9 ? dx9 : dx11;
}

std::string RouteLabel(GraphicsRouteName name) {
    return name == RouteNotGraded ? "not-graded" : GraphicsRouteText(name);
}

// The scorers' own lines; a host test finds each in the commentary of a PC that took its route.
// The AMD routes without one share their lines with the AMD probe, which prints them on more
// than one route.
const char* RouteCommentary(Tier tier, GraphicsRouteName name) {
    switch (name) {
        case RouteIntelOverride:
        case RouteIntel: return kIntelBoardText;
        case RouteNvidiaMemoryOnly:
        case RouteNvidiaNoShaders: return kBoardWithoutShadersText;
        case RouteNvidiaLegacy: return tier == TierDx9 ? kDx9LegacyNvidiaText : kDx11LegacyNvidiaText;
        case RouteNvidiaKepler: return tier == TierDx9 ? kDx9KeplerText : kDx11KeplerText;
        case RouteNvidiaMaxwell: return kDx11MaxwellText;
        case RouteAmdOverride: return kAmdWithoutGinfText;
        case RouteUnknownVendor: return kUnknownBoardText;
        case RouteAmdGinf:
        case RouteAmdMemoryOnly:
        case RouteNotGraded: return "";
    }
    return "";
}

std::string ReadableRouteCommentary(Tier tier, GraphicsRouteName name, bool english) {
    std::string gbk = RouteCommentary(tier, name);
    if (gbk.empty()) return "";
    std::string readable = english ? commentary::ExplainCommentary(gbk) : GbkToUtf8(gbk);
    while (!readable.empty() && (readable.back() == '\n' || readable.back() == '\t')) readable.pop_back();
    return readable;
}
