// The texts of the graphics scorers' lines.
#include "scoring/graphics_texts.h"

// Holds the fixed lines the DX9C and DX11 scorers print to name the kind of board they found.
const char kIntelBoardText[] = "本机为intel集成显卡\n";
const char kBoardWithoutShadersText[] = "老DX9架构显卡\n";
const char kDx9LegacyNvidiaText[] = "GXXX-DX10架构显卡\n";
const char kDx9KeplerText[] = "Kepler-DX11架构显卡\n";
const char kDx11LegacyNvidiaText[] = "老GXXX架构显卡\n";
const char kDx11KeplerText[] = "Kepler架构显卡\n";
const char kDx11MaxwellText[] = "Maxwell架构显卡\n";
// Ends in a tab, unlike the others, so the next output continues this line.
const char kAmdWithoutGinfText[] = "本机为ATI显卡\t";
const char kUnknownBoardText[] = "无法识别显卡，可能你当前在远程控制环境或者驱动有问题\n";
