// The NVIDIA probe: a working board described, each memory type, the unit conversions and every
// failing query leaving its output empty.
#include "probes/nvidia.h"

#include <cstring>
#include <string>

#include "sim_fixture.h"

namespace {

// A GDDR5 board whose driver answers every query.
machine::Nvapi WorkingDriver() {
    machine::Nvapi driver;
    driver.DllPresent = true;
    driver.GpuCount = {NVAPI_OK, 1};
    driver.FrameBufferKB = {NVAPI_OK, 2097152};
    driver.CoreCount = {NVAPI_OK, 1536};
    driver.BusWidthBits = {NVAPI_OK, 256};
    driver.MemoryType = {NVAPI_OK, 8};
    driver.NameStatus = NVAPI_OK;
    driver.FullName = "GeForce GTX 770";
    driver.ClockStatus = NVAPI_OK;
    driver.GraphicsClockKHz = 1215500;
    driver.MemoryClockKHz = 3505000;
    return driver;
}

struct Facts {
    uint16_t MemoryMB, ShaderCount;
    uint8_t AdvancedBoard;
    uint16_t CoreClockMHz, MemoryClockMHz, BusWidthBits;
};

void ExpectFacts(const GraphicsFacts& actual, const Facts& expected, const std::string& what) {
    EXPECT_EQ(actual.MemoryMB, expected.MemoryMB) << what;
    EXPECT_EQ(actual.ShaderCount, expected.ShaderCount) << what;
    EXPECT_EQ(actual.AdvancedBoard, expected.AdvancedBoard) << what;
    EXPECT_EQ(actual.CoreClockMHz, expected.CoreClockMHz) << what;
    EXPECT_EQ(actual.MemoryClockMHz, expected.MemoryClockMHz) << what;
    EXPECT_EQ(actual.BusWidthBits, expected.BusWidthBits) << what;
}

class NvidiaProbeTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        machine.D3D9.VendorId = 0x10DE;
        machine.NvidiaDriver = WorkingDriver();
    }

    // Installs the machine and probes into a fresh all-zero record.
    void Probe(GraphicsFacts* facts) {
        Install();
        std::memset(facts, 0, sizeof *facts);
        ProbeNvidia(facts);
    }
};

TEST_F(NvidiaProbeTest, DescribesAWorkingBoard) {
    GraphicsFacts facts;
    Probe(&facts);
    ExpectFacts(facts, {2048, 1536, 1, 1215, 1752, 256}, "working board");
    EXPECT_EQ(sim::Output(), "本机为 GeForce GTX 770 显卡\n显存类型GDDR5\t");
    ExpectNothingHeld();
    ASSERT_EQ(sim::Traced().LibraryLoads.size(), 1u);
    EXPECT_EQ(sim::Traced().LibraryLoads[0], "nvapi.dll");
    EXPECT_TRUE(sim::Traced().BareNameLoads.empty());
}

TEST_F(NvidiaProbeTest, MemoryTypeCodesPrintTheirTypeAndDecideTheClassAndTheClockHalving) {
    struct MemoryTypeCase {
        int32_t Code;
        const char* Text;
        uint8_t AdvancedBoard;
        uint16_t MemoryClockMHz;  // from a 3,505,000 kHz memory domain
    } cases[] = {
        {0, "显存类型检测错误显存类型 0", 1, 3505},
        {1, "显存类型SDR", 0, 3505},
        {2, "显存类型DDR1", 0, 3505},
        {3, "显存类型DDR2", 0, 3505},
        {4, "显存类型GDDR2", 0, 3505},
        {5, "显存类型GDDR3", 0, 1752},
        {6, "显存类型GDDR4", 0, 1752},
        {7, "显存类型DDR3", 0, 1752},
        {8, "显存类型GDDR5", 1, 1752},
        {9, "显存类型LPDDR2", 0, 1752},
        {10, "显存类型GDDR5X", 1, 1752},
        {11, "显存类型 11", 1, 1752},
        {-1, "显存类型 -1", 1, 3505},
        {-2147483647 - 1, "显存类型 -2147483648", 1, 3505},
    };
    for (const MemoryTypeCase& c : cases) {
        machine.NvidiaDriver.MemoryType = {NVAPI_OK, (uint32_t)c.Code};
        GraphicsFacts facts;
        Probe(&facts);
        std::string what = "code " + std::to_string(c.Code);
        ExpectFacts(facts, {2048, 1536, c.AdvancedBoard, 1215, c.MemoryClockMHz, 256}, what);
        EXPECT_EQ(sim::Output(), std::string("本机为 GeForce GTX 770 显卡\n") + c.Text + "\t") << what;
        ExpectNothingHeld();
    }
}

TEST_F(NvidiaProbeTest, SizesAndClocksAreConvertedRoundingDown) {
    struct ConversionCase {
        uint32_t FrameBufferKB, GraphicsKHz, MemoryKHz;
        int32_t MemoryType;
        uint16_t MemoryMB, CoreClockMHz, MemoryClockMHz;
    } cases[] = {
        {2097152, 1215500, 3505000, 8, 2048, 1215, 1752},
        {1048575, 1215999, 3505000, 4, 1023, 1215, 3505},
        {1048576, 999, 1999, 5, 1024, 0, 0},
        {1023, 1000, 3999, 5, 0, 1, 1},
        {4194304, 1100000, 7010000, 10, 4096, 1100, 3505},
    };
    for (const ConversionCase& c : cases) {
        machine.NvidiaDriver.FrameBufferKB.Value = c.FrameBufferKB;
        machine.NvidiaDriver.GraphicsClockKHz = c.GraphicsKHz;
        machine.NvidiaDriver.MemoryClockKHz = c.MemoryKHz;
        machine.NvidiaDriver.MemoryType.Value = (uint32_t)c.MemoryType;
        GraphicsFacts facts;
        Probe(&facts);
        std::string what = std::to_string(c.FrameBufferKB) + " KB";
        EXPECT_EQ(facts.MemoryMB, c.MemoryMB) << what;
        EXPECT_EQ(facts.CoreClockMHz, c.CoreClockMHz) << what;
        EXPECT_EQ(facts.MemoryClockMHz, c.MemoryClockMHz) << what;
        ExpectNothingHeld();
    }
}

TEST_F(NvidiaProbeTest, WithoutAWorkingDriverNothingIsPrintedAndOnlyTheMemoryIsWritten) {
    struct Failure {
        const char* What;
        void (*Apply)(machine::Nvapi&);
    } failures[] = {
        {"no nvapi.dll", [](machine::Nvapi& d) { d.DllPresent = false; }},
        {"no nvapi_QueryInterface", [](machine::Nvapi& d) { d.QueryInterfaceExported = false; }},
        {"no NvAPI_Initialize", [](machine::Nvapi& d) { d.MissingInterfaces = {NvapiIdInitialize}; }},
        {"NvAPI_Initialize fails", [](machine::Nvapi& d) { d.InitializeStatus = NVAPI_ERROR; }},
        {"NvAPI_Initialize reports no driver", [](machine::Nvapi& d) { d.InitializeStatus = -6; }},
    };
    for (const Failure& failure : failures) {
        machine.NvidiaDriver = WorkingDriver();
        failure.Apply(machine.NvidiaDriver);
        Install();
        GraphicsFacts facts;
        std::memset(&facts, 0x5A, sizeof facts);
        ProbeNvidia(&facts);
        ExpectFacts(facts, {0, 0x5A5A, 0x5A, 0x5A5A, 0x5A5A, 0x5A5A}, failure.What);
        EXPECT_EQ(sim::Output(), "") << failure.What;
        ExpectNothingHeld();
    }
}

// A query that fails, by status or by being unknown to the driver, leaves its output at
// the empty start.
TEST_F(NvidiaProbeTest, AFailingQueryLeavesItsOutputEmpty) {
    const std::string kFullText = "本机为 GeForce GTX 770 显卡\n显存类型GDDR5\t";
    const std::string kNoNameText = "本机为  显卡\n显存类型GDDR5\t";
    const std::string kNoTypeText = "本机为 GeForce GTX 770 显卡\n显存类型检测错误显存类型 0\t";
    struct QueryFailure {
        uint32_t InterfaceId;
        void (*Fail)(machine::Nvapi&);
        Facts Expected;
        const std::string* Text;
    } failures[] = {
        {NvapiIdGetPhysicalFrameBufferSize, [](machine::Nvapi& d) { d.FrameBufferKB.Status = NVAPI_ERROR; },
         {0, 1536, 1, 1215, 1752, 256}, &kFullText},
        {NvapiIdGetGpuCoreCount, [](machine::Nvapi& d) { d.CoreCount.Status = NVAPI_ERROR; },
         {2048, 0, 1, 1215, 1752, 256}, &kFullText},
        {NvapiIdGetFullName, [](machine::Nvapi& d) { d.NameStatus = NVAPI_ERROR; },
         {2048, 1536, 1, 1215, 1752, 256}, &kNoNameText},
        {NvapiIdGetBusWidth, [](machine::Nvapi& d) { d.BusWidthBits.Status = NVAPI_ERROR; },
         {2048, 1536, 1, 1215, 1752, 0}, &kFullText},
        {NvapiIdGetMemoryType, [](machine::Nvapi& d) { d.MemoryType.Status = NVAPI_ERROR; },
         {2048, 1536, 1, 1215, 3505, 256}, &kNoTypeText},
        {NvapiIdGetAllClockFrequencies, [](machine::Nvapi& d) { d.ClockStatus = NVAPI_ERROR; },
         {0, 1536, 1, 0, 0, 256}, &kFullText},
    };
    for (const QueryFailure& failure : failures) {
        for (bool missing : {false, true}) {
            machine.NvidiaDriver = WorkingDriver();
            if (missing)
                machine.NvidiaDriver.MissingInterfaces = {failure.InterfaceId};
            else
                failure.Fail(machine.NvidiaDriver);
            GraphicsFacts facts;
            char id[32];
            snprintf(id, sizeof id, "0x%08X%s", (unsigned)failure.InterfaceId, missing ? " missing" : " failing");
            Probe(&facts);
            ExpectFacts(facts, failure.Expected, id);
            EXPECT_EQ(sim::Output(), *failure.Text) << id;
            ExpectNothingHeld();
        }
    }
}

// Without a GPU handle every later query is refused by the driver.
TEST_F(NvidiaProbeTest, WithoutEnumeratedGpusEveryQueryFails) {
    for (bool missing : {false, true}) {
        machine.NvidiaDriver = WorkingDriver();
        if (missing)
            machine.NvidiaDriver.MissingInterfaces = {NvapiIdEnumPhysicalGPUs};
        else
            machine.NvidiaDriver.GpuCount.Status = NVAPI_ERROR;
        GraphicsFacts facts;
        Probe(&facts);
        ExpectFacts(facts, {0, 0, 1, 0, 0, 0}, missing ? "missing" : "failing");
        EXPECT_EQ(sim::Output(), "本机为  显卡\n显存类型检测错误显存类型 0\t");
        ExpectNothingHeld();
    }
}

TEST_F(NvidiaProbeTest, TheNameIsPrintedAsAtMost63Characters) {
    const std::string longest(63, 'N');
    struct NameCase {
        std::string FullName;
        std::string Printed;
    } cases[] = {
        {longest, longest},
        {longest + "X", longest},               // fills the buffer with no terminator
        {longest + "XYZ", longest},
        {"", ""},
    };
    for (const NameCase& c : cases) {
        machine.NvidiaDriver.FullName = c.FullName;
        GraphicsFacts facts;
        Probe(&facts);
        EXPECT_EQ(sim::Output(), "本机为 " + c.Printed + " 显卡\n显存类型GDDR5\t") << c.FullName.size() << " bytes";
        ExpectNothingHeld();
    }
}

TEST_F(NvidiaProbeTest, OnlyTheFirstEnumeratedGpuIsDescribed) {
    machine.NvidiaDriver.GpuCount.Value = 2;
    machine::NvapiOtherGpu& second = machine.NvidiaDriver.OtherGpus;
    second.FrameBufferKB = 8388608;
    second.CoreCount = 2560;
    second.BusWidthBits = 384;
    second.MemoryType = 10;
    second.FullName = "Second GPU";
    second.GraphicsClockKHz = 1600000;
    second.MemoryClockKHz = 10000000;
    GraphicsFacts facts;
    Probe(&facts);
    ExpectFacts(facts, {2048, 1536, 1, 1215, 1752, 256}, "first of two");
    EXPECT_EQ(sim::Output(), "本机为 GeForce GTX 770 显卡\n显存类型GDDR5\t");
    ExpectNothingHeld();
}

}  // namespace
