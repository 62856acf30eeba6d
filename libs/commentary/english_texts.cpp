// The table of every text the library prints beside its English.
#include "english_texts.h"

namespace commentary {

// In the order in which the texts can appear in a commentary.
const EnglishText kEnglishTexts[] = {
    // Display adapter identity
    {"VEN ID: %s\tDEV ID: %s\n", "Vendor ID: %s\tDevice ID: %s\n"},

    // NVIDIA driver: the board's name, then its memory type, then a tab
    {"本机为 %s 显卡\n", "This PC has a %s graphics card\n"},
    {"显存类型SDR", "Memory type SDR"},
    {"显存类型DDR1", "Memory type DDR1"},
    {"显存类型DDR2", "Memory type DDR2"},
    {"显存类型GDDR2", "Memory type GDDR2"},
    {"显存类型GDDR3", "Memory type GDDR3"},
    {"显存类型GDDR4", "Memory type GDDR4"},
    {"显存类型DDR3", "Memory type DDR3"},
    {"显存类型GDDR5", "Memory type GDDR5"},
    {"显存类型LPDDR2", "Memory type LPDDR2"},
    {"显存类型GDDR5X", "Memory type GDDR5X"},
    {"显存类型检测错误", "Memory type detection error: "},
    {"显存类型 %d", "Memory type code %d"},
    {"\t", "\t"},

    // AMD driver over GINF
    {"Create D3D9Device Error!\n", "Could not create a Direct3D 9 device\n"},
    {"GpuInfo Not Supported!\n", "The driver offers no GPU information (GINF)\n"},
    {"Create GINF communication surface failed!\n", "Could not create the GINF communication surface\n"},
    {"加载AMD GINF失败，可能是5系列之前的ATI显卡或者驱动版本低于13.12\n将采用老方法对显卡评分\n",
     "Loading AMD GINF failed: perhaps an ATI card older than the 5 series, or a driver older than 13.12\n"
     "The card will be scored by the old method\n"},
    {"错误取得GINF版本号\n将采用老方法对显卡评分\n",
     "Error reading the GINF version number\nThe card will be scored by the old method\n"},
    {"该卡为AMD显卡，已安装13.12或更新的驱动\n当前GINF版本: %X\t",
     "This is an AMD card with driver 13.12 or newer installed\nCurrent GINF version: %X\t"},
    {"该卡为5、6系列AMD显卡\n流处理器数量: %d\tSIMD:%d组\n",
     "This is an AMD 5 or 6 series card\nStream processors: %d\tSIMD units: %d\n"},
    {"该卡为7系列GCN架构显卡\n流处理器数量: %d\t CU:%d组\n",
     "This is a 7 series card of the GCN architecture\nStream processors: %d\t Compute units: %d\n"},
    {"GINF获取信息异常\n将采用老方法取得显卡评分\n",
     "GINF returned abnormal information\nThe card's score will be found by the old method\n"},
    {"物理显存大小: %d MB\n", "Physical video memory: %d MB\n"},
    {"显存位宽: %d 位\n", "Memory bus width: %d bits\n"},
    {"显存位宽取得失败\n", "Could not read the memory bus width\n"},
    {"GPU时钟频率: %d MHz\n", "GPU clock: %d MHz\n"},
    {"显存时钟频率: %d MHz\n", "Memory clock: %d MHz\n"},
    {"显存类型:HBM\n", "Memory type: HBM\n"},
    {"显存时钟频率: %d MHz\t 包装盒标称频率:%d Mhz \n", "Memory clock: %d MHz\t Clock printed on the box: %d MHz\n"},
    {"显存类型:GDDR 5", "Memory type: GDDR 5"},
    {"显存类型:GDDR 3", "Memory type: GDDR 3"},
    {"显存类型:DDR 3", "Memory type: DDR 3"},
    {"显存类型:DDR 2", "Memory type: DDR 2"},
    {"\n", "\n"},

    // Graphics scores
    {"老DX9架构显卡\n", "Old DX9-architecture card\n"},
    {"GXXX-DX10架构显卡\n", "GXXX-DX10-architecture card\n"},
    {"Kepler-DX11架构显卡\n", "Kepler-DX11-architecture card\n"},
    {"老GXXX架构显卡\n", "Old GXXX-architecture card\n"},
    {"Kepler架构显卡\n", "Kepler-architecture card\n"},
    {"Maxwell架构显卡\n", "Maxwell-architecture card\n"},
    {"本机为intel集成显卡\n", "This PC has Intel integrated graphics\n"},
    {"本机为ATI显卡\t", "This PC has an ATI card\t"},
    {"无法识别显卡，可能你当前在远程控制环境或者驱动有问题\n",
     "The graphics card cannot be identified: perhaps this is a remote-control session, or the driver has a "
     "problem\n"},
    {"本机物理显存大小:%d M\n", "This PC's physical video memory: %d MB\n"},
    {"物理显存大小:%d M", "Physical video memory: %d MB"},
    {"(虚标大小)", " (nominal size)"},
    {"\t 实际%d M可用", "\t %d MB actually usable"},
    {"\n流处理器数量:%d\n显存位宽:%d 位\n", "\nStream processors: %d\nMemory bus width: %d bits\n"},
    {"显存不足1G，多数DX11游戏会发生爆显存导致FPS不稳定\n",
     "Less than 1 GB of video memory: most DX11 games will run out of it and the frame rate will be unstable\n"},
    {"未配备800Mhz以上的GDDR3显存，是不达DX11游戏的最低要求的\n",
     "No GDDR3 video memory faster than 800 MHz: below the minimum requirement of DX11 games\n"},
    {"64位显卡，是不能用来玩游戏的\n", "A 64-bit card cannot be used to play games\n"},
    {"64位显卡，或者APU未配备双通道内存，是不能用来玩游戏的\n",
     "A 64-bit card, or an APU without dual-channel memory, cannot be used to play games\n"},
    {"DX9C显卡评分:%d\n\n", "DX9C graphics score: %d\n\n"},
    {"DX11显卡评分:%d\n\n", "DX11 graphics score: %d\n\n"},

    // Processor and memory
    {"CPU名称: %s\n", "Processor name: %s\n"},
    {"CPU物理核心数:%d\n", "Physical processor cores: %d\n"},
    {"CPU物理核心数获得失败\nCPU逻辑核心数为:%d", "Could not count the physical processor cores\nLogical processors: %d; "},
    {"CPU逻辑核心数:%d，AMD RyZen架构\n", "Logical processors: %d, AMD Ryzen architecture\n"},
    {"CPU逻辑核心数:%d，AMD推土机、打桩机、挖掘机架构\n",
     "Logical processors: %d, AMD Bulldozer, Piledriver or Excavator architecture\n"},
    {"CPU逻辑核心数:%d，支持超线程\n", "Logical processors: %d, hyper-threading supported\n"},
    {"CPU核心频率: %d MHZ\n物理内存大小: %d M\n", "Processor clock: %d MHz\nPhysical memory: %d MB\n"},

    // Operating system. The DX9C and DX11 version texts place the space before the bitness
    // differently; their English does the same, so that a line reads the same either way.
    {"Fail to fnIsWow64Process", " (IsWow64Process failed)"},
    {"操作系统版本: XP", "Operating system: XP"},
    {"操作系统版本: Windows 7/8/8.1", "Operating system: Windows 7/8/8.1"},
    {"操作系统版本: Windows 10", "Operating system: Windows 10"},
    {" 64位", " 64-bit"},
    {" 32位", " 32-bit"},
    {"操作系统版本: Windows XP\t\t必须使用Windows 7或更新版本",
     "Operating system: Windows XP\t\tWindows 7 or newer is required. "},
    {"操作系统版本: Windows 7  ", "Operating system: Windows 7  "},
    {"操作系统版本: Windows 8  ", "Operating system: Windows 8  "},
    {"操作系统版本: Windows 8.1  ", "Operating system: Windows 8.1  "},
    {"操作系统版本: Windows 10 测试版 ", "Operating system: Windows 10 preview "},
    {"操作系统版本: Windows 10 ", "Operating system: Windows 10 "},
    {"64位", "64-bit"},
    {"32位", "32-bit"},
    {"未检测到4G内存，如果已经配备4G内存，请启用PAE以及AWE大内存模式\n",
     "4 GB of memory not detected: if 4 GB is fitted, enable the PAE and AWE large-memory modes\n"},
    {"CPU,内存,系统评分:%d\n\n", "Processor, memory and system score: %d\n\n"},

    // The line vornlv.exe and vorn-sim print after the commentary
    {"VornLV returned %d: DX9C level %u, DX11 level %u\n", "VornLV returned %d: DX9C level %u, DX11 level %u\n"},
};

// Taken from the array itself, so an added text is counted without a second edit. It must stand
// where the whole table is visible: the header declares kEnglishTexts without a size, and
// BuildPieces loops up to this count instead. An entry takes part only when both its texts split
// into equally many pieces at their line breaks: "A\nB\n" gives three, the last one empty, and its
// English must give three too. Order matters as well, since ReadExactly keeps the first piece that
// reaches a position from the same start, so the earlier of two equally matching entries wins.
const size_t kEnglishTextCount = sizeof kEnglishTexts / sizeof kEnglishTexts[0];

}  // namespace commentary
