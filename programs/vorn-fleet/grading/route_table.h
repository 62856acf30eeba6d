// The routes a graphics scorer can take in each tier, in the order the reports list them
// (Intel, NVIDIA, AMD, the rest), and the line of the commentary by which a player's PC shows
// that it took one.
#pragma once

#include <string>
#include <vector>

#include "scoring/graphics_route.h"

const unsigned kLastRouteName = RouteAmdGinf;
const unsigned kRouteNames = kLastRouteName + 1;

enum Tier { TierDx9, TierDx11 };

// Every route of the tier; the DX11 tier's end with RouteNotGraded, for the PCs that never
// reached it (return code 0 or 1), so that a tier's routes count every PC.
const std::vector<GraphicsRouteName>& RoutesOf(Tier tier);

// "nvidia-kepler"; "not-graded" for RouteNotGraded.
std::string RouteLabel(GraphicsRouteName name);

// The commentary line that the tier's scorer prints on the route and on no other route of the
// tier, as the library prints it (GBK, its line break or tab included); "" for a route that
// prints none of its own (amd-ginf prints the board's facts).
const char* RouteCommentary(Tier tier, GraphicsRouteName name);

// That line as a reader sees it: UTF-8, in English with `english`, without its line break.
std::string ReadableRouteCommentary(Tier tier, GraphicsRouteName name, bool english);
