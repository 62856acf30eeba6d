#include "route_table.h"

#include "explain.h"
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

// The scorers' own lines, as they print them; a host test finds each in the commentary of a
// PC that took its route. The AMD routes without one share their lines with the AMD probe,
// which prints them on more than one route.
const char* RouteCommentary(Tier tier, GraphicsRouteName name) {
    switch (name) {
        case RouteIntelOverride:
        case RouteIntel: return "本机为intel集成显卡\n";
        case RouteNvidiaMemoryOnly:
        case RouteNvidiaNoShaders: return "老DX9架构显卡\n";
        case RouteNvidiaLegacy: return tier == TierDx9 ? "GXXX-DX10架构显卡\n" : "老GXXX架构显卡\n";
        case RouteNvidiaKepler: return tier == TierDx9 ? "Kepler-DX11架构显卡\n" : "Kepler架构显卡\n";
        case RouteNvidiaMaxwell: return "Maxwell架构显卡\n";
        case RouteAmdOverride: return "本机为ATI显卡\t";
        case RouteUnknownVendor: return "无法识别显卡，可能你当前在远程控制环境或者驱动有问题\n";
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
