// The AMD probe over the GINF channel: each way the channel can fail to open, each command's answer
// or failure, and no channel left open after a probe.
#include "probes/amd_ginf.h"

#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

const HRESULT kInvalidCall = (HRESULT)0x8876086CL;
const HRESULT kOutOfMemory = (HRESULT)0x8007000EL;

const std::string kOpenFailed =
    "加载AMD GINF失败，可能是5系列之前的ATI显卡或者驱动版本低于13.12\n将采用老方法对显卡评分\n";
const std::string kVersionFailed = "错误取得GINF版本号\n将采用老方法对显卡评分\n";
const std::string kHeader = "该卡为AMD显卡，已安装13.12或更新的驱动\n当前GINF版本: 10000\t";
const std::string kAbnormal = "GINF获取信息异常\n将采用老方法取得显卡评分\n";
const std::string kBusFailed = "显存位宽取得失败\n";

std::string N(long long value) { return std::to_string(value); }
std::string Simd(long long n) { return "该卡为5、6系列AMD显卡\n流处理器数量: " + N(n * 80) + "\tSIMD:" + N(n) + "组\n"; }
std::string Cu(long long n) { return "该卡为7系列GCN架构显卡\n流处理器数量: " + N(n * 64) + "\t CU:" + N(n) + "组\n"; }
std::string Memory(long long mb) { return "物理显存大小: " + N(mb) + " MB\n"; }
std::string Bus(long long bits) { return "显存位宽: " + N(bits) + " 位\n"; }
std::string Core(long long mhz) { return "GPU时钟频率: " + N(mhz) + " MHz\n"; }
std::string Clock(long long mhz, const char* type) {
    return "显存时钟频率: " + N(mhz) + " MHz\t 包装盒标称频率:" + N(mhz * 4) + " Mhz \n显存类型:" + type + "\n";
}
std::string Hbm(long long mhz) { return "显存时钟频率: " + N(mhz) + " MHz\n显存类型:HBM\n"; }

void Answer(machine::Machine& m, int command, uint32_t value, HRESULT status = S_OK) {
    machine::GinfAnswer& answer = m.D3D9.Ginf.Commands[command];
    answer.Answered = true;
    answer.Status = status;
    answer.Value = value;
}
void Fail(machine::Machine& m, int command, HRESULT status = E_FAIL) { Answer(m, command, 0, status); }

// A GCN board with a 13.12 or newer driver: no SIMD count, 32 compute units.
void GcnBoard(machine::Machine& m) {
    m.D3D9.VendorId = 0x1002;
    m.D3D9.DeviceId = 0x6798;
    m.D3D9.Ginf.FormatSupported = true;
    Answer(m, 0, 0x10000);
    Fail(m, 2);
    Answer(m, 3, 32);
    Answer(m, 1, 3072);
    Answer(m, 4, 384);
    Answer(m, 5, 1050);
    Answer(m, 6, 1500);
}
const GraphicsFacts kGcnFacts = {3072, 2048, 1, 1050, 1500, 384};
const std::string kGcnTail = Memory(3072) + Bus(384) + Core(1050) + Clock(1500, "GDDR 5");

const std::vector<uint32_t> kNoRequest = {};
const std::vector<uint32_t> kVersionOnly = {0};
const std::vector<uint32_t> kUpToShaders = {0, 2, 3};
const std::vector<uint32_t> kEveryCommand = {0, 2, 3, 1, 4, 5, 6};

struct ProbeCase {
    const char* What;
    void (*Adjust)(machine::Machine&);
    bool Described;
    GraphicsFacts Facts;
    std::string Output;
    std::vector<uint32_t> Commands;  // in the order the driver saw them
};

class AmdProbeTest : public SimTest {
protected:
    void Run(const ProbeCase& c) {
        machine = machine::Machine();
        GcnBoard(machine);
        c.Adjust(machine);
        Install();
        GraphicsFacts facts = {};
        EXPECT_EQ(ProbeAmd(&facts), c.Described) << c.What;
        EXPECT_EQ(facts.MemoryMB, c.Facts.MemoryMB) << c.What;
        EXPECT_EQ(facts.ShaderCount, c.Facts.ShaderCount) << c.What;
        EXPECT_EQ(facts.AdvancedBoard, c.Facts.AdvancedBoard) << c.What;
        EXPECT_EQ(facts.CoreClockMHz, c.Facts.CoreClockMHz) << c.What;
        EXPECT_EQ(facts.MemoryClockMHz, c.Facts.MemoryClockMHz) << c.What;
        EXPECT_EQ(facts.BusWidthBits, c.Facts.BusWidthBits) << c.What;
        EXPECT_EQ(sim::Output(), c.Output) << c.What;
        EXPECT_EQ(sim::Traced().GinfCommands, c.Commands) << c.What;
        EXPECT_TRUE(sim::Traced().BareNameLoads.empty()) << c.What;
        EXPECT_EQ(sim::LiveObjects(), 0) << c.What;
        EXPECT_EQ(sim::LoadedLibraries(), 0) << c.What;
    }
};

TEST_F(AmdProbeTest, AChannelThatCannotBeOpenedLeavesTheRecordZero) {
    const ProbeCase cases[] = {
        {"no d3d9.dll", [](machine::Machine& m) { m.D3D9.DllPresent = false; }, false, {}, kOpenFailed, kNoRequest},
        {"Direct3DCreate9 gives NULL", [](machine::Machine& m) { m.D3D9.CreateReturnsNull = true; }, false, {},
         kOpenFailed, kNoRequest},
        {"device creation fails", [](machine::Machine& m) { m.D3D9.CreateDeviceResult = kInvalidCall; }, false, {},
         std::string("Create D3D9Device Error!\n") + kOpenFailed, kNoRequest},
        {"GINF format unsupported", [](machine::Machine& m) { m.D3D9.Ginf.FormatSupported = false; }, false, {},
         std::string("GpuInfo Not Supported!\n") + kOpenFailed, kNoRequest},
        {"surface creation fails", [](machine::Machine& m) { m.D3D9.Ginf.SurfaceResult = kOutOfMemory; }, false, {},
         std::string("Create GINF communication surface failed!\n") + kOpenFailed, kNoRequest},
    };
    for (const ProbeCase& c : cases) Run(c);
}

TEST_F(AmdProbeTest, OnlyVersion10000OverASoundChannelIsAccepted) {
    const ProbeCase cases[] = {
        {"lock fails", [](machine::Machine& m) { m.D3D9.Ginf.LockResult = kInvalidCall; }, false, {}, kVersionFailed,
         kNoRequest},
        {"version request fails", [](machine::Machine& m) { Fail(m, 0); }, false, {}, kVersionFailed, kVersionOnly},
        {"version request fails even with the right answer",
         [](machine::Machine& m) { Answer(m, 0, 0x10000, (HRESULT)0x80000001L); }, false, {}, kVersionFailed,
         kVersionOnly},
        {"version 0x10001", [](machine::Machine& m) { Answer(m, 0, 0x10001); }, false, {}, kVersionFailed, kVersionOnly},
        {"version 0xFFFF", [](machine::Machine& m) { Answer(m, 0, 0xFFFF); }, false, {}, kVersionFailed, kVersionOnly},
        {"version succeeds without an answer",
         [](machine::Machine& m) { m.D3D9.Ginf.Commands[0].WritesValue = false; }, false, {}, kVersionFailed,
         kVersionOnly},
        {"driver never answers", [](machine::Machine& m) { m.D3D9.Ginf.Commands[0].Answered = false; }, false, {},
         kVersionFailed, kVersionOnly},
        {"a positive status is success", [](machine::Machine& m) { Answer(m, 0, 0x10000, (HRESULT)1); }, true,
         kGcnFacts, kHeader + Cu(32) + kGcnTail, kEveryCommand},
    };
    for (const ProbeCase& c : cases) Run(c);
}

TEST_F(AmdProbeTest, TheShaderCountComesFromSimdGroupsOrComputeUnits) {
    const ProbeCase cases[] = {
        {"GCN board", [](machine::Machine&) {}, true, kGcnFacts, kHeader + Cu(32) + kGcnTail, kEveryCommand},
        {"5 or 6 series board",
         [](machine::Machine& m) {
             Answer(m, 2, 20);
             Fail(m, 3);
         },
         true, {3072, 1600, 0, 1050, 1500, 384}, kHeader + Simd(20) + kGcnTail, kEveryCommand},
        {"both answer: the compute units stand", [](machine::Machine& m) { Answer(m, 2, 20); }, true, kGcnFacts,
         kHeader + Simd(20) + Cu(32) + kGcnTail, kEveryCommand},
        {"neither answers", [](machine::Machine& m) { Fail(m, 3); }, false, {}, kHeader + kAbnormal, kUpToShaders},
        {"SIMD answer 0",
         [](machine::Machine& m) {
             Answer(m, 2, 0);
             Fail(m, 3);
         },
         false, {}, kHeader + Simd(0) + kAbnormal, kUpToShaders},
        {"compute-unit answer 0 overrides a SIMD count",
         [](machine::Machine& m) {
             Answer(m, 2, 20);
             Answer(m, 3, 0);
         },
         false, {0, 0, 1, 0, 0, 0}, kHeader + Simd(20) + Cu(0) + kAbnormal, kUpToShaders},
        {"SIMD product above 16 bits",
         [](machine::Machine& m) {
             Answer(m, 2, 1000);
             Fail(m, 3);
         },
         true, {3072, 80000 % 65536, 0, 1050, 1500, 384}, kHeader + Simd(1000) + kGcnTail, kEveryCommand},
        {"compute-unit product exactly 65536",
         [](machine::Machine& m) { Answer(m, 3, 1024); }, false, {0, 0, 1, 0, 0, 0}, kHeader + Cu(1024) + kAbnormal,
         kUpToShaders},
        {"compute-unit product above 16 bits",
         [](machine::Machine& m) { Answer(m, 3, 1025); }, true, {3072, 64, 1, 1050, 1500, 384},
         kHeader + Cu(1025) + kGcnTail, kEveryCommand},
    };
    for (const ProbeCase& c : cases) Run(c);
}

TEST_F(AmdProbeTest, FailingDetailQueriesStillDescribeTheBoard) {
    const std::string shaders = kHeader + Cu(32);
    const ProbeCase cases[] = {
        {"memory size fails", [](machine::Machine& m) { Fail(m, 1); }, true, {0, 2048, 1, 1050, 1500, 384},
         shaders + Bus(384) + Core(1050) + Clock(1500, "GDDR 5"), kEveryCommand},
        {"bus width fails", [](machine::Machine& m) { Fail(m, 4); }, true, {3072, 2048, 1, 1050, 1500, 128},
         shaders + Memory(3072) + kBusFailed + Core(1050) + Clock(1500, "GDDR 5"), kEveryCommand},
        {"core clock fails", [](machine::Machine& m) { Fail(m, 5); }, true, {3072, 2048, 1, 0, 1500, 384},
         shaders + Memory(3072) + Bus(384) + Clock(1500, "GDDR 5"), kEveryCommand},
        {"memory clock fails", [](machine::Machine& m) { Fail(m, 6, kInvalidCall); }, true, {3072, 2048, 1, 1050, 0, 384},
         shaders + Memory(3072) + Bus(384) + Core(1050), kEveryCommand},
        {"everything after the shaders fails",
         [](machine::Machine& m) {
             for (int command : {1, 4, 5, 6}) Fail(m, command);
         },
         true, {0, 2048, 1, 0, 0, 128}, shaders + kBusFailed, kEveryCommand},
        {"wider answers keep their low 16 bits",
         [](machine::Machine& m) {
             Answer(m, 1, 0x10000 + 2048);
             Answer(m, 5, 0x10000 + 900);
             Answer(m, 6, 0x10000 + 700);
         },
         true, {2048, 2048, 1, 900, 700, 384},
         shaders + Memory(0x10000 + 2048) + Bus(384) + Core(0x10000 + 900) + Clock(0x10000 + 700, "DDR 3"),
         kEveryCommand},
    };
    for (const ProbeCase& c : cases) Run(c);
}

// The memory type is named from the stored clock; HBM boards report a quarter of theirs.
TEST_F(AmdProbeTest, MemoryClockAndTypeFollowTheBusWidth) {
    struct ClockCase {
        uint32_t BusWidthBits;  // 0: the bus width query fails
        uint32_t Answer;
        uint16_t MemoryClockMHz;
        std::string Lines;  // bus and memory clock lines
    };
    const ClockCase cases[] = {
        {4096, 500, 2000, Bus(4096) + Core(1050) + Hbm(500)},
        {513, 250, 1000, Bus(513) + Core(1050) + Hbm(250)},
        {4096, 20000, 80000 % 65536, Bus(4096) + Core(1050) + Hbm(20000)},
        {512, 1750, 1750, Bus(512) + Core(1050) + Clock(1750, "GDDR 5")},
        {0, 500, 500, kBusFailed + Core(1050) + Clock(500, "DDR 2")},
        {256, 1000, 1000, Bus(256) + Core(1050) + Clock(1000, "GDDR 5")},
        {256, 999, 999, Bus(256) + Core(1050) + Clock(999, "GDDR 3")},
        {256, 800, 800, Bus(256) + Core(1050) + Clock(800, "GDDR 3")},
        {128, 799, 799, Bus(128) + Core(1050) + Clock(799, "DDR 3")},
        {128, 600, 600, Bus(128) + Core(1050) + Clock(600, "DDR 3")},
        {128, 599, 599, Bus(128) + Core(1050) + Clock(599, "DDR 2")},
        {64, 0, 0, Bus(64) + Core(1050) + Clock(0, "DDR 2")},
        {256, 20000, 20000, Bus(256) + Core(1050) + Clock(20000, "GDDR 5")},
    };
    for (const ClockCase& c : cases) {
        machine = machine::Machine();
        GcnBoard(machine);
        if (c.BusWidthBits == 0)
            Fail(machine, 4);
        else
            Answer(machine, 4, c.BusWidthBits);
        Answer(machine, 6, c.Answer);
        Install();
        GraphicsFacts facts = {};
        std::string what = N(c.BusWidthBits) + " bits, clock " + N(c.Answer);
        EXPECT_TRUE(ProbeAmd(&facts)) << what;
        EXPECT_EQ(facts.MemoryClockMHz, c.MemoryClockMHz) << what;
        EXPECT_EQ(facts.BusWidthBits, c.BusWidthBits == 0 ? 128 : c.BusWidthBits) << what;
        EXPECT_EQ(sim::Output(), kHeader + Cu(32) + Memory(3072) + c.Lines) << what;
        ExpectNothingHeld();
    }
}

// A driver that stops answering leaves the status at the lock's S_OK: every request then
// reads as a success whose answer was never written.
TEST_F(AmdProbeTest, UnwrittenAnswersReadAsZeroNotAsTheLastAnswer) {
    const ProbeCase cases[] = {
        {"bus width reported without an answer",
         [](machine::Machine& m) { m.D3D9.Ginf.Commands[4].WritesValue = false; }, true, {3072, 2048, 1, 1050, 1500, 0},
         kHeader + Cu(32) + Memory(3072) + Bus(0) + Core(1050) + Clock(1500, "GDDR 5"), kEveryCommand},
        {"silent after the version",
         [](machine::Machine& m) {
             for (int command = 1; command <= 6; ++command) m.D3D9.Ginf.Commands[command].Answered = false;
         },
         false, {0, 0, 1, 0, 0, 0}, kHeader + Simd(0) + Cu(0) + kAbnormal, kUpToShaders},
        {"silent after the shaders",
         [](machine::Machine& m) {
             for (int command : {1, 4, 5, 6}) m.D3D9.Ginf.Commands[command].Answered = false;
         },
         true, {0, 2048, 1, 0, 0, 0}, kHeader + Cu(32) + Memory(0) + Bus(0) + Core(0) + Clock(0, "DDR 2"),
         kEveryCommand},
    };
    for (const ProbeCase& c : cases) Run(c);
}

TEST_F(AmdProbeTest, NoChannelOutlivesAProbe) {
    // A failed open leaves its objects to the close; the next probe must start afresh.
    machine = machine::Machine();
    GcnBoard(machine);
    machine.D3D9.Ginf.SurfaceResult = kOutOfMemory;
    Install();
    GraphicsFacts facts = {};
    EXPECT_FALSE(ProbeAmd(&facts));
    ExpectNothingHeld();

    machine.D3D9.Ginf.SurfaceResult = S_OK;
    Install();
    for (int call = 0; call < 2; ++call) {
        facts = GraphicsFacts();
        EXPECT_TRUE(ProbeAmd(&facts)) << call;
        EXPECT_EQ(facts.ShaderCount, 2048) << call;
        EXPECT_EQ(sim::TakeOutput(), kHeader + Cu(32) + kGcnTail) << call;
        ExpectNothingHeld();
    }
}

TEST_F(AmdProbeTest, QueryReturnsTheLockFailureOrTheDriversStatus) {
    GcnBoard(machine);
    Fail(machine, 5, kInvalidCall);
    Install();
    ASSERT_EQ(OpenGinfChannelOrPrintWhy(), S_OK);
    uint32_t answer = 7;
    EXPECT_EQ(QueryGinf(1, &answer), S_OK);
    EXPECT_EQ(answer, 3072u);
    EXPECT_EQ(QueryGinf(5, &answer), kInvalidCall);
    sim::Current().D3D9.Ginf.LockResult = kOutOfMemory;
    EXPECT_EQ(QueryGinf(1, &answer), kOutOfMemory);
    CloseGinfChannel();
    CloseGinfChannel();  // closing twice releases nothing twice
    ExpectNothingHeld();
    EXPECT_EQ(sim::Traced().GinfCommands, (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(sim::Output(), "");
}

}  // namespace
