// The lines by which the graphics scorers say how they graded the board. The tools show them
// beside the routes, so that an operator reads a route as a player's commentary shows it.
#pragma once

extern const char kIntelBoardText[];
extern const char kBoardWithoutShadersText[];
extern const char kDx9LegacyNvidiaText[];
extern const char kDx9KeplerText[];
extern const char kDx11LegacyNvidiaText[];
extern const char kDx11KeplerText[];
extern const char kDx11MaxwellText[];
extern const char kAmdWithoutGinfText[];
extern const char kUnknownBoardText[];
