// What a broken or hostile driver, registry or override file can answer, and the defined
// result each answer gets: the score or fact it decides, the lines that show it, and nothing
// left created or loaded afterwards.
#include <unistd.h>

#include <string.h>

#include <string>
#include <vector>

#include "graphics_boards.h"
#include "probes/os_version.h"
#include "probes/processor.h"
#include "scoring/scores.h"
#include "sim_fixture.h"
#include "system_pc.h"

namespace {

using namespace graphics_boards;

// These texts are written to disk by PlaceFile, unlike sim::OverrideFiles, which are held in
// memory. Since empty stands for no file, a file that exists with nothing in it cannot be
// described here.
struct OverrideFiles {
    std::string Board;    // .\evalPerformance.ini; empty: no file
    std::string Machine;  // .\Tolkgameset.ini; empty: no file
};

struct HostileCase {
    const char* Answer;
    // Gets a fresh Machine and two empty texts, so a row states everything it depends on and the
    // order of the rows does not matter.
    void (*Describe)(machine::Machine& machine, OverrideFiles& files);
    // Run once per row, after Install. Lines and Absent are therefore matched against the
    // commentary of this one measurement, not of a whole grading. Some answers have two rows, to
    // measure two effects of the same machine.
    uint32_t (*Measure)();  // the score or fact the answer decides
    uint32_t Expected;
    std::vector<std::string> Lines;   // texts the commentary holds
    std::vector<std::string> Absent;  // texts it must not hold
};

uint32_t Dx9Graphics() { return ScoreDx9Graphics().Score; }
uint32_t Dx11Graphics() { return ScoreDx11Graphics().Score; }
uint32_t Dx9System() { return ScoreDx9System(); }
uint32_t Dx11System() { return ScoreDx11System(); }

ProcessorFacts Processor() {
    ProcessorFacts facts;
    // Cleared first, so a fact that the probe leaves alone reads as 0 and not as whatever was on
    // the stack.
    memset(&facts, 0, sizeof facts);
    ProbeProcessor(&facts);
    return facts;
}
uint32_t PhysicalCores() { return Processor().PhysicalCores; }
uint32_t ClockMHz() { return Processor().ClockMHz; }
// The processor is probed once: the operand of sizeof is not evaluated. The bound keeps the count
// inside the field even if the name had no terminator, in which case the result would be the size
// of the field.
uint32_t NameLength() { return (uint32_t)strnlen(Processor().ProcessorName, sizeof Processor().ProcessorName); }
uint32_t InformationCalls() {
    CountCoreEntries();
    return (uint32_t)sim::Traced().LogicalProcessorInformationCalls;
}
uint32_t LockedSurfacesAfterDx9Graphics() {
    // The score is dropped; the call is made for the trace it leaves behind.
    ScoreDx9Graphics().Score;
    return (uint32_t)sim::Traced().SurfacesReleasedLocked;
}
uint32_t GinfRequests() {
    ScoreDx9Graphics().Score;
    return (uint32_t)sim::Traced().GinfCommands.size();
}

// ---- Boards ------------------------------------------------------------------------------

// DX9C: shaders give 10, 4 GB on a 256-bit bus 12, so 10. DirectDraw knows 1 GB.
void KeplerBoard(machine::Machine& m) {
    Nvidia(m, 0x1187, "GeForce GTX 760", 4096, 1536, 256);
    // Deliberately unlike the 4096 MB of the driver, so the size in the commentary tells which
    // source was used: 4096 M from NVAPI, 1024 M from DirectDraw.
    DirectDrawMemory(m, 1024 * kMB);
}

// A GCN board with 2048 shaders, 3 GB on a 384-bit bus; DirectDraw knows 1 GB.
void GcnBoard(machine::Machine& m) {
    Amd(m, 0x6798, true, 32, 3072, 384, 1000, 1500);
    DirectDrawMemory(m, 1024 * kMB);
}

// Command 0 is the version. Starting from 0 spoils the whole exchange, while starting from 1 keeps
// the valid version that Amd set and spoils just the facts asked for after it.
void AnswerAllGinf(machine::Machine& m, int from, uint32_t value) {
    for (int command = from; command <= 6; ++command) Ginf(m, command, value);
}

void IntelBoard(machine::Machine& m) {
    m.D3D9.VendorId = 0x8086;
    m.D3D9.DeviceId = 0x0412;
}

// ---- Processors and Windows --------------------------------------------------------------

// 4 cores, 8 logical processors at 3600 MHz. DX9C system 10; DX11 system 6 on Windows 7
// with 16 GB, 7 on Windows 10.
const system_pc::Pc kQuadCore = {"Intel(R) Core(TM) i7-4790 CPU @ 3.60GHz", 4, 8, 3600, 16320, 6, 1, true};

void QuadCore(machine::Machine& m) { system_pc::Describe(m, kQuadCore); }

// No version values: each case gives its own.
void QuadCoreWithoutVersion(machine::Machine& m) {
    system_pc::Pc pc = kQuadCore;
    pc.Major = 0;
    system_pc::Describe(m, pc);
}

// Type and bytes are given separately, so a value can carry a type that does not match its content
// or its length.
void SetVersionValue(machine::Machine& m, const char* name, DWORD type, const std::vector<unsigned char>& bytes) {
    machine::SetRegistryRaw(m, machine::kVersionKey, name, type, bytes);
}

// Adds no terminating zero; a case that needs one puts it into the text.
std::vector<unsigned char> Bytes(const std::string& text) { return std::vector<unsigned char>(text.begin(), text.end()); }

const std::string kKilobytes4(4096, 'x');
const std::string kAfterMemoryLine = "物理内存大小: 16320 M\n";

// ---- Override files ----------------------------------------------------------------------

std::string MegabyteOfComments() {
    std::string text;
    while (text.size() < (1u << 20)) text += "; padding line of a file grown far beyond any real use\r\n";
    // Ends with a complete line at or just above 1,048,576 bytes, so a section header appended to
    // it stands at the start of a line.
    return text;
}

const std::vector<HostileCase> kCases = {
    // NVAPI
    {"an NVAPI name of 64 bytes with no terminator",
     [](machine::Machine& m, OverrideFiles&) {
         KeplerBoard(m);
         // The 64 letters fill the name field completely, and the words after them would appear if
         // reading ran on past it. 63 letters are printed because the last byte goes to the
         // terminator.
         m.NvidiaDriver.FullName = std::string(64, 'G') + "beyond the buffer";
     },
     Dx9Graphics, 10, {"本机为 " + std::string(63, 'G') + " 显卡\n"}, {}},
    {"NVAPI enumerating 0 GPUs: every later query names no GPU",
     [](machine::Machine& m, OverrideFiles&) {
         KeplerBoard(m);
         // The memory falls back to the 1024 MB of DirectDraw. That size alone allows 8, as the
         // row with a bound of 4294967295 shows, so it is the missing shader count that brings the
         // score down to 3.
         m.NvidiaDriver.GpuCount.Value = 0;
     },
     Dx9Graphics, 3, {"本机为  显卡\n", "显存类型检测错误显存类型 0\t", "老DX9架构显卡\n", "本机物理显存大小:1024 M\n"}, {}},
    {"NVAPI enumerating more than 64 GPUs: the first one is described",
     [](machine::Machine& m, OverrideFiles&) {
         KeplerBoard(m);
         m.NvidiaDriver.GpuCount.Value = 1000;
         // The other GPUs are given a clearly different board, so a query that went to one of them
         // would show in the name, the memory size and the score.
         m.NvidiaDriver.OtherGpus = machine::NvapiOtherGpu{512 * 1024, 96, 64, 3, "GeForce GT 520", 810000, 900000};
     },
     Dx9Graphics, 10, {"本机为 GeForce GTX 760 显卡\n", "物理显存大小:4096 M"}, {"GT 520"}},
    {"a clock structure whose version the driver rejects: memory from DirectDraw",
     [](machine::Machine& m, OverrideFiles&) {
         KeplerBoard(m);
         // The name and the shader count are still known, so the board is recognised as Kepler.
         // The shaders would give 10, but 1024 MB from DirectDraw allows 8, and the lower one
         // counts.
         m.NvidiaDriver.ClockStatus = NVAPI_INCOMPATIBLE_STRUCT_VERSION;
     },
     Dx9Graphics, 8, {"Kepler-DX11架构显卡\n", "物理显存大小:1024 M"}, {}},

    // GINF
    {"GINF answers of 0 to every command: the version fails",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         AnswerAllGinf(m, 0, 0);
     },
     Dx9Graphics, 4, {"错误取得GINF版本号\n将采用老方法对显卡评分\n", "本机物理显存大小:1024 M\n"}, {}},
    {"GINF answers of 0 after the version: no shader count",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         AnswerAllGinf(m, 1, 0);
     },
     Dx9Graphics, 4, {"SIMD:0组\n", " CU:0组\n", "GINF获取信息异常\n将采用老方法取得显卡评分\n"}, {}},
    {"GINF answers of 0xFFFFFFFF after the version: every field its low 16 bits (DX9C)",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         // The low 16 bits are 65535 for each field, a large count and not an error, so the old
         // method is not used.
         AnswerAllGinf(m, 1, 0xFFFFFFFFu);
     },
     Dx9Graphics, 11, {"显存类型:HBM\n"}, {"GINF获取信息异常"}},
    {"GINF answers of 0xFFFFFFFF after the version: every field its low 16 bits (DX11)",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         // Taken as a signed number the memory size would be -1 and bring up the line about less
         // than 1 GB, which is why that line must be absent.
         AnswerAllGinf(m, 1, 0xFFFFFFFFu);
     },
     Dx11Graphics, 7, {"显存类型:HBM\n"}, {"显存不足1G"}},
    {"GINF compute units whose shader product is 65536: 0 in 16 bits",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         // Command 3 is the number of compute units, with 64 shaders each: 1024 * 64 = 65536,
         // which is 0 in 16 bits and is treated like a missing answer.
         Ginf(m, 3, 1024);
     },
     Dx9Graphics, 4, {"GINF获取信息异常\n"}, {}},
    {"GINF compute units whose shader product wraps to 64",
     [](machine::Machine& m, OverrideFiles&) {
         // 1025 * 64 = 65600, which leaves 64 in 16 bits. That is not 0, so no failure is reported
         // and the board is scored as a very small one.
         Amd(m, 0x6798, true, 1025, 4096, 256, 1000, 1250);
         DirectDrawMemory(m, 1024 * kMB);
     },
     Dx9Graphics, 4, {}, {"GINF获取信息异常"}},
    {"a GINF HBM memory clock whose fourfold product is 0 in 16 bits",
     [](machine::Machine& m, OverrideFiles&) {
         // 16384 * 4 = 65536, again 0 in 16 bits. A memory clock of 0 misses the DX11 minimum of
         // 800 MHz, so the score is 0 in spite of 4096 MB of HBM.
         Amd(m, 0x7300, true, 64, 4096, 4096, 1050, 16384);
         DirectDrawMemory(m, 1024 * kMB);
     },
     Dx11Graphics, 0, {"显存类型:HBM\n", "未配备800Mhz以上的GDDR3显存，是不达DX11游戏的最低要求的\n"}, {}},
    {"a GINF driver that never answers",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         for (machine::GinfAnswer& answer : m.D3D9.Ginf.Commands) answer.Answered = false;
     },
     Dx9Graphics, 4, {"错误取得GINF版本号\n"}, {}},
    {"a GINF driver that never answers: one request, no retries",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         // The same driver as in the row above, now counting requests: once the version request
         // has failed, no other command is sent.
         for (machine::GinfAnswer& answer : m.D3D9.Ginf.Commands) answer.Answered = false;
     },
     GinfRequests, 1, {}, {}},
    {"a GINF driver that answers the version and nothing after it",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         // Command 0 keeps its answer, so the failure comes after the version check and brings the
         // other message.
         for (int command = 1; command <= 6; ++command) m.D3D9.Ginf.Commands[command].Answered = false;
     },
     Dx9Graphics, 4, {"GINF获取信息异常\n"}, {}},

    {"a GINF lock that succeeds with no memory: a failed request",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         // The lock reports success, so the missing memory has to be noticed from the pointer
         // itself. The request then counts as failed and the old method takes over with the size
         // from DirectDraw.
         m.D3D9.Ginf.LockGivesNullBits = true;
     },
     Dx9Graphics, 4, {"错误取得GINF版本号\n将采用老方法对显卡评分\n", "本机物理显存大小:1024 M\n"}, {"该卡为AMD显卡"}},
    {"a GINF lock that succeeds with no memory: the surface is unlocked again",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         // A lock that succeeded must be undone even when it gave no memory, or the surface would
         // be released while still locked.
         m.D3D9.Ginf.LockGivesNullBits = true;
     },
     LockedSurfacesAfterDx9Graphics, 0, {}, {}},
    {"a device creation that succeeds with no device",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         // The absent text belongs to a later step, so its absence shows that opening the channel
         // stopped at the device.
         m.D3D9.CreateDeviceGivesNull = true;
     },
     Dx9Graphics, 4, {"Create D3D9Device Error!\n加载AMD GINF失败"}, {"GpuInfo Not Supported!"}},
    {"a GINF surface creation that succeeds with no surface",
     [](machine::Machine& m, OverrideFiles&) {
         GcnBoard(m);
         m.D3D9.Ginf.SurfaceGivesNull = true;
     },
     Dx11Graphics, 0, {"Create GINF communication surface failed!\n加载AMD GINF失败", "本机为ATI显卡\t"}, {}},

    // GetLogicalProcessorInformation
    {"a length 10 bytes beyond the whole entries: the part is ignored",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         // The length is then no multiple of the entry size. Counting whole entries still gives 4
         // cores.
         m.Kernel.ProcessorInformation.ExtraBytes = 10;
     },
     PhysicalCores, 4, {"CPU物理核心数:4\n", "CPU逻辑核心数:8，支持超线程\n"}, {}},
    {"a length that grows 7 times: found within 8 calls",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         // Seven calls find the buffer too small and the eighth fits, which is the last one
         // allowed.
         m.Kernel.ProcessorInformation.GrowTimes = 7;
     },
     PhysicalCores, 4, {"CPU物理核心数:4\n"}, {"获得失败"}},
    {"a length that grows 8 times: the logical count stands in",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         // One growth more uses up all eight calls, so the 8 logical processors are taken as the
         // number of cores.
         m.Kernel.ProcessorInformation.GrowTimes = 8;
     },
     PhysicalCores, 8, {"CPU物理核心数获得失败\nCPU逻辑核心数为:8CPU核心频率: 3600 MHZ\n"}, {}},
    {"ERROR_INSUFFICIENT_BUFFER for ever: the logical count stands in",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         m.Kernel.ProcessorInformation.FailError = ERROR_INSUFFICIENT_BUFFER;
     },
     PhysicalCores, 8, {"CPU物理核心数获得失败\nCPU逻辑核心数为:8"}, {}},
    {"ERROR_INSUFFICIENT_BUFFER for ever: asked 8 times, then given up",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         // Without a limit on the attempts this driver would keep the loop going for ever.
         m.Kernel.ProcessorInformation.FailError = ERROR_INSUFFICIENT_BUFFER;
     },
     InformationCalls, 8, {}, {}},

    // Registry: the processor's values
    {"~MHz as a string of 4 bytes: read as the DWORD its bytes make",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         // The bytes are 33 36 30 and the terminator 00, low byte first: 0x00303633, or 3159603.
         // The registered type is not looked at, just the length of 4 bytes.
         machine::SetRegistryString(m, machine::kProcessorKey, "~MHz", "360");
     },
     ClockMHz, 0x00303633u, {"CPU核心频率: 3159603 MHZ\n"}, {}},
    {"~MHz as binary of 2 bytes",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         // 0x0E10 is 3600. The value fills two of the four bytes, so the result is right only if
         // the other two were zero beforehand.
         machine::SetRegistryRaw(m, machine::kProcessorKey, "~MHz", REG_BINARY, {0x10, 0x0E});
     },
     ClockMHz, 3600, {"CPU核心频率: 3600 MHZ\n"}, {}},
    {"~MHz of 0 bytes",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         machine::SetRegistryRaw(m, machine::kProcessorKey, "~MHz", REG_DWORD, {});
     },
     ClockMHz, 0, {"CPU核心频率: 0 MHZ\n"}, {}},
    {"~MHz of 4 KB",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         // Too long for a DWORD, so the clock stays 0 and is not made up from the first four
         // letters.
         machine::SetRegistryRaw(m, machine::kProcessorKey, "~MHz", REG_DWORD, Bytes(kKilobytes4));
     },
     ClockMHz, 0, {"CPU核心频率: 0 MHZ\n"}, {}},
    {"ProcessorNameString as a DWORD",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         machine::SetRegistryRaw(m, machine::kProcessorKey, "ProcessorNameString", REG_DWORD, {'A', 'M', 'D', 0});
     },
     NameLength, 3, {"CPU名称: AMD\n"}, {}},
    {"ProcessorNameString of 0 bytes",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         machine::SetRegistryRaw(m, machine::kProcessorKey, "ProcessorNameString", REG_SZ, {});
     },
     NameLength, 0, {"CPU名称: \n"}, {}},
    {"ProcessorNameString of 4 KB without a terminator: its first 49 characters",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCore(m);
         // The readable text is 39 characters long, so the whole value has exactly 4096 bytes. Of
         // those, 49 are kept: the 39 and ten letters z. The start of the name survives, so the
         // processor is still recognised as a Ryzen.
         std::string name = "AMD Ryzen 7 1800X Eight-Core Processor " + std::string(4096 - 39, 'z');
         machine::SetRegistryString(m, machine::kProcessorKey, "ProcessorNameString", name, false);
     },
     NameLength, 49, {"CPU名称: AMD Ryzen 7 1800X Eight-Core Processor zzzzzzzzzz\n", "AMD RyZen架构\n"}, {}},

    // Registry: the version values, as the system scores read them
    {"CurrentMajorVersionNumber as a string: its bytes, no known version",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCoreWithoutVersion(m);
         // The bytes of "10" make 0x3031, or 12337, which matches no known version. Since a major
         // number was found, the 6.1 in CurrentVersion is not used and no version line follows the
         // memory line.
         machine::SetRegistryString(m, machine::kVersionKey, "CurrentMajorVersionNumber", "10");
         machine::SetRegistryString(m, machine::kVersionKey, "CurrentVersion", "6.1");
     },
     Dx11System, 6, {kAfterMemoryLine + "64位\n"}, {"操作系统版本"}},
    {"CurrentMajorVersionNumber of 0 bytes: the version text decides",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCoreWithoutVersion(m);
         // An empty value counts as no major number, unlike the string in the row above, so the
         // version is taken from the text.
         SetVersionValue(m, "CurrentMajorVersionNumber", REG_DWORD, {});
         machine::SetRegistryString(m, machine::kVersionKey, "CurrentVersion", "6.1");
     },
     Dx11System, 6, {"操作系统版本: Windows 7  64位\n"}, {}},
    {"CurrentMajorVersionNumber of 4 KB: the version text decides",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCoreWithoutVersion(m);
         SetVersionValue(m, "CurrentMajorVersionNumber", REG_DWORD, Bytes(kKilobytes4));
         machine::SetRegistryString(m, machine::kVersionKey, "CurrentVersion", "6.3");
     },
     Dx11System, 6, {"操作系统版本: Windows 8.1  64位\n"}, {}},
    {"CurrentVersion of 0 bytes: no version",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCoreWithoutVersion(m);
         SetVersionValue(m, "CurrentVersion", REG_SZ, {});
     },
     Dx9System, 10, {}, {"操作系统版本"}},
    {"CurrentVersion of one byte without a terminator: major 6, minor 0",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCoreWithoutVersion(m);
         // The missing dot and minor number read as 0, and the single byte is not read past.
         SetVersionValue(m, "CurrentVersion", REG_SZ, {'6'});
     },
     Dx9System, 10, {"操作系统版本: Windows 7/8/8.1 64位\n"}, {}},
    {"CurrentVersion as a DWORD whose bytes read 6.1",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCoreWithoutVersion(m);
         SetVersionValue(m, "CurrentVersion", REG_DWORD, {'6', '.', '1', 0});
     },
     Dx11System, 6, {"操作系统版本: Windows 7  64位\n"}, {}},
    {"CurrentVersion of 4 KB",
     [](machine::Machine& m, OverrideFiles&) {
         QuadCoreWithoutVersion(m);
         // Here the beginning of an overlong value is used, 6.3, whereas an overlong major number
         // is dropped as a whole.
         SetVersionValue(m, "CurrentVersion", REG_SZ, Bytes("6.3" + kKilobytes4));
     },
     Dx11System, 6, {"操作系统版本: Windows 8.1  64位\n"}, {}},

    // Override files
    {"an evalPerformance.ini of 1 MB with the board at its end",
     [](machine::Machine& m, OverrideFiles& files) {
         IntelBoard(m);
         files.Board = MegabyteOfComments() + "[8086]\r\n0412=7\r\n";
     },
     Dx9Graphics, 7, {"本机为intel集成显卡\n"}, {}},
    {"an evalPerformance.ini with NUL bytes",
     [](machine::Machine& m, OverrideFiles& files) {
         IntelBoard(m);
         // The length of 26 is needed because a plain literal would end at its first NUL. The text
         // would then be empty, and PlaceFile would remove the file where it should write one.
         files.Board = std::string("\0\0junk\0\n[8086]\n\0=9\n0412=6\n", 26);
     },
     Dx9Graphics, 6, {}, {}},
    {"an evalPerformance.ini with lines of 100,000 characters",
     [](machine::Machine& m, OverrideFiles& files) {
         IntelBoard(m);
         // The long lines stand before the section, inside it and in the board's own value, so
         // neither the search for the header nor the reading of the 5 may depend on a line fitting
         // a buffer.
         files.Board = std::string(100000, 'x') + "\n[8086]\n" + std::string(100000, 'k') + "=1\n0412=5" +
                       std::string(100000, ' ') + "\n";
     },
     Dx9Graphics, 5, {}, {}},
    {"an Intel value of 20: at most 12",
     [](machine::Machine& m, OverrideFiles& files) {
         IntelBoard(m);
         files.Board = "[8086]\n0412=20\n";
     },
     Dx9Graphics, 12, {}, {}},
    {"an Intel value of 65537: its low 16 bits",
     [](machine::Machine& m, OverrideFiles& files) {
         IntelBoard(m);
         // 65537 - 65536 = 1. The score is 1 and not 12, so the value is cut to 16 bits before the
         // limit of 12 is applied.
         files.Board = "[8086]\n0412=65537\n";
     },
     Dx9Graphics, 1, {}, {}},
    {"an Intel value of -1: low 16 bits 65535, at most 12",
     [](machine::Machine& m, OverrideFiles& files) {
         IntelBoard(m);
         files.Board = "[8086]\n0412=-1\n";
     },
     Dx9Graphics, 12, {}, {}},
    {"a bound of 4294967295 for an NVIDIA board without a shader count: the memory decides",
     [](machine::Machine& m, OverrideFiles& files) {
         m.D3D9.VendorId = 0x10DE;
         m.D3D9.DeviceId = 0x0191;
         DirectDrawMemory(m, 1024 * kMB);
         // For an NVIDIA board the value is an upper bound and not the score itself. A bound this
         // high leaves the decision to the memory, and 1024 MB gives 8.
         files.Board = "[10de]\n0191=4294967295\n";
     },
     Dx9Graphics, 8, {"老DX9架构显卡\n", "本机物理显存大小:1024 M\n"}, {}},
    {"a DX11 stand-in of -1 for an AMD board without GINF: the memory bound of 3",
     [](machine::Machine& m, OverrideFiles& files) {
         AmdWithoutGinf(m, 0x6719);
         DirectDrawMemory(m, 2048 * kMB);
         files.Board = "[1002]\n6719=-1\n";
     },
     Dx11Graphics, 3, {"本机为ATI显卡\t"}, {}},
    {"an 8gmax of 65536: no value, the band's cap of 5",
     [](machine::Machine& m, OverrideFiles& files) {
         system_pc::Describe(m, {"Intel(R) Core(TM) i7-6700", 4, 8, 3600, 8128, 10, 0, true});
         // The low 16 bits are 0, which counts as no value, so the cap of the 8 GB band that 8128
         // MB falls into applies.
         files.Machine = "[BV]\n8gmax=65536\n";
     },
     Dx11System, 5, {}, {}},
    {"an 8gmax of -1: low 16 bits 65535, above the processor score",
     [](machine::Machine& m, OverrideFiles& files) {
         system_pc::Describe(m, {"Intel(R) Core(TM) i7-6700", 4, 8, 3600, 8128, 10, 0, true});
         // 65535 takes the place of the cap of 5 and lifts it above the processor's 7, which then
         // becomes the score.
         files.Machine = "[BV]\n8gmax=-1\n";
     },
     Dx11System, 7, {}, {}},
    {"a Tolkgameset.ini of 1 MB with NUL bytes and a line of 100,000 characters",
     [](machine::Machine& m, OverrideFiles& files) {
         system_pc::Describe(m, {"Intel(R) Core(TM) i7-6700", 4, 8, 3600, 8128, 10, 0, true});
         // The 4 is below the band's cap of 5, so it can come only from the value at the end of
         // the file. The explicit length of 3 keeps the two NUL bytes.
         files.Machine = MegabyteOfComments() + std::string("\0\0\n", 3) + std::string(100000, '=') +
                         "\n[BV]\n8gmax=4\n";
     },
     Dx11System, 4, {}, {}},
};

class HostilePlatformTest : public SimTest {
protected:
    void PlaceFile(const char* name, const std::string& content) {
        // Without the removal a file from an earlier row would decide the scores of this one. If
        // there is no such file unlink just fails, and the result is not needed.
        if (content.empty()) unlink(name);
        else WriteFile(name, content);
    }
};

TEST_F(HostilePlatformTest, EachHostileAnswerGetsItsDefinedResult) {
    for (const HostileCase& hostile : kCases) {
        SCOPED_TRACE(hostile.Answer);
        machine = machine::Machine();
        OverrideFiles files;
        hostile.Describe(machine, files);
        PlaceFile("evalPerformance.ini", files.Board);
        PlaceFile("Tolkgameset.ini", files.Machine);
        Install();

        // Measuring comes before the output is copied, because it is the measurement that writes
        // the commentary.
        EXPECT_EQ(hostile.Measure(), hostile.Expected);
        const std::string output = sim::Output();
        for (const std::string& line : hostile.Lines) EXPECT_NE(output.find(line), std::string::npos) << line;
        for (const std::string& text : hostile.Absent) EXPECT_EQ(output.find(text), std::string::npos) << text;
        ExpectNothingHeld();
    }
}

}  // namespace
