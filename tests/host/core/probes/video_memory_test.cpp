// DirectDraw's measurement of adapter 0's video memory: the device on the wanted monitor, the
// rounding and every failure.
#include "probes/video_memory.h"

#include <cstring>
#include <string>

#include "sim_fixture.h"

namespace {

// Checks ProbeVideoMemoryMB and the MeasureDirectDraw beneath it against simulated Direct3D 9 and
// DirectDraw libraries. Direct3D names the monitor of adapter 0, the enumeration looks for a
// DirectDraw device on that monitor, and the total local memory of the device created from it is
// rounded to the reported size. SetUp builds a working PC, and a test changes single settings
// before Install. The trace shows how often DirectDrawCreate was called and with which GUID.
const HMONITOR kMonitor1 = (HMONITOR)0x1;
const HMONITOR kMonitor2 = (HMONITOR)0x2;

// Only the first field varies, which is enough to keep 0xA and 0xB apart.
GUID MakeGuid(uint32_t first) { return GUID{first, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}}; }

machine::DirectDrawDevice PrimaryDriver(HMONITOR monitor) {
    machine::DirectDrawDevice device;
    // DirectDraw lists the primary driver with a NULL GUID pointer, which is not the same as a
    // GUID full of zeros.
    device.HasGuid = false;
    device.Description = "Primary Display Driver";
    device.DriverName = "display";
    device.Monitor = monitor;
    return device;
}

machine::DirectDrawDevice DisplayDevice(uint32_t guid, HMONITOR monitor) {
    machine::DirectDrawDevice device;
    device.Guid = MakeGuid(guid);
    device.Description = "Display device";
    device.DriverName = "\\\\.\\DISPLAY";
    device.Monitor = monitor;
    return device;
}

// A GUID is 16 bytes without padding, so comparing the bytes compares the values.
bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class VideoMemoryTest : public SimTest {
protected:
    // A PC with the primary display driver (no GUID, no monitor) and one display device on
    // adapter 0's monitor, the way DirectDraw lists a single-monitor PC.
    void SetUp() override {
        SimTest::SetUp();
        machine.D3D9.Monitor = kMonitor1;
        machine.DDraw.DllPresent = true;
        machine.DDraw.Devices = {PrimaryDriver(nullptr), DisplayDevice(0xA, kMonitor1)};
        // Total and free memory differ, so a result of 1024 MB shows that the total was used; the
        // free half would give 512.
        machine.DDraw.TotalLocalBytes = 1073741824;
        machine.DDraw.FreeLocalBytes = 536870912;
    }

    // The DirectDrawCreate call made: NULL for the primary driver, otherwise its GUID.
    void ExpectCreatedWith(const GUID* guid, const std::string& what) {
        // Reads the trace of the latest Install, so it has to run before the next one.
        const sim::Trace& trace = sim::Traced();
        EXPECT_EQ(trace.DirectDrawCreateCalls, 1) << what;
        EXPECT_EQ(trace.DirectDrawCreateGuidNull, guid == nullptr) << what;
        // A zero GUID passed in here is a real expectation: the call must then have had a pointer
        // to zeros and not NULL.
        if (guid != nullptr) {
            EXPECT_TRUE(SameGuid(trace.DirectDrawCreateGuid, *guid)) << what;
        }
    }
};

TEST_F(VideoMemoryTest, BytesAreRoundedUpToAMultipleOf64MB) {
    // A DWORD suffices: the largest product in the table, 3585 * 1048576, is still below 4 GB.
    const DWORD kMB = 1048576;
    struct RoundingCase {
        DWORD Bytes;
        // Bytes are first cut to whole megabytes and then rounded up to a multiple of 64. So 3584
        // MB plus a fraction stays 3584, 3585 MB becomes 57 * 64 = 3648, and 0xFFFFFFFF bytes, or
        // 4095 MB, become 4096. An exact multiple does not move up, unlike the physical memory in
        // the processor probe.
        uint16_t MB;
    } cases[] = {
        {1073741824, 1024},
        {1073741823, 1024},
        {1000 * kMB, 1024},
        {3584 * kMB, 3584},
        {3584 * kMB + kMB - 1, 3584},  // the part below 1 MB never rounds up
        {3585 * kMB, 3648},
        {0xFFFFFFFF, 4096},
        {kMB - 1, 0},
        {0, 0},
        {kMB, 64},
        {64 * kMB, 64},
        {65 * kMB, 128},
    };
    for (const RoundingCase& c : cases) {
        machine.DDraw.TotalLocalBytes = c.Bytes;
        Install();
        EXPECT_EQ(ProbeVideoMemoryMB(), c.MB) << c.Bytes << " bytes";
        EXPECT_EQ(sim::Output(), "");
        ExpectNothingHeld();
    }
}

TEST_F(VideoMemoryTest, MeasuresTheTotalLocalMemoryOfTheDeviceOnTheWantedMonitor) {
    // 3 GB is above the largest signed 32-bit number, so a signed step on the way would change the
    // result.
    machine.DDraw.TotalLocalBytes = 3221225472u;
    Install();
    DirectDrawMeasurement measurement;
    MeasureDirectDraw(kMonitor1, &measurement);
    EXPECT_TRUE(measurement.Measured);
    EXPECT_EQ(measurement.TotalBytes, 3221225472u);
    GUID expected = MakeGuid(0xA);
    ExpectCreatedWith(&expected, "device on monitor 1");
    ExpectNothingHeld();
    // No library may have been loaded by its bare name during the measurement.
    EXPECT_TRUE(sim::Traced().BareNameLoads.empty());
}

TEST_F(VideoMemoryTest, EveryFailureMeasuresNothing) {
    struct Failure {
        const char* What;
        void (*Apply)(machine::DirectDraw&);
        // 0 for the failures that come before DirectDrawCreate, 1 for its own failure and those
        // behind it.
        int CreateCalls;
    } failures[] = {
        {"no ddraw.dll", [](machine::DirectDraw& d) { d.DllPresent = false; }, 0},
        {"no DirectDrawCreate", [](machine::DirectDraw& d) { d.CreateExported = false; }, 0},
        {"DirectDrawCreate fails", [](machine::DirectDraw& d) { d.CreateResult = (HRESULT)0x88760231L; }, 1},
        {"no IDirectDraw7", [](machine::DirectDraw& d) { d.QueryInterfaceResult = E_NOINTERFACE; }, 1},
        {"GetAvailableVidMem fails", [](machine::DirectDraw& d) { d.VidMemResult = (HRESULT)0x88760064L; }, 1},
    };
    for (const Failure& failure : failures) {
        // The machine is not rebuilt in this loop, so the switches are set back by hand; otherwise
        // the failure of one row would still be active in the next.
        machine.DDraw.DllPresent = true;
        machine.DDraw.CreateExported = true;
        machine.DDraw.CreateResult = S_OK;
        machine.DDraw.QueryInterfaceResult = S_OK;
        machine.DDraw.VidMemResult = S_OK;
        failure.Apply(machine.DDraw);
        Install();
        DirectDrawMeasurement measurement;
        MeasureDirectDraw(kMonitor1, &measurement);
        EXPECT_FALSE(measurement.Measured) << failure.What;
        EXPECT_EQ(measurement.TotalBytes, 0u) << failure.What;
        EXPECT_EQ(sim::Traced().DirectDrawCreateCalls, failure.CreateCalls) << failure.What;
        ExpectNothingHeld();

        // A fresh run for the outer function, which must turn the same failure into the size 0
        // without printing.
        Install();
        EXPECT_EQ(ProbeVideoMemoryMB(), 0) << failure.What;
        EXPECT_EQ(sim::Output(), "") << failure.What;
        ExpectNothingHeld();
    }
}

TEST_F(VideoMemoryTest, WithoutDirect3DTheSizeIsOneAndDirectDrawIsNotAsked) {
    for (bool dllMissing : {true, false}) {
        // One flag drives both switches, so exactly one thing is broken per pass: the library is
        // missing, or it is there and its create function returns NULL.
        machine.D3D9.DllPresent = !dllMissing;
        machine.D3D9.CreateReturnsNull = !dllMissing;
        Install();
        // The value 1 marks missing Direct3D and differs from the 0 that a DirectDraw failure
        // gives.
        EXPECT_EQ(ProbeVideoMemoryMB(), 1) << (dllMissing ? "no d3d9.dll" : "Direct3DCreate9 gives NULL");
        EXPECT_EQ(sim::Traced().DirectDrawCreateCalls, 0);
        EXPECT_EQ(sim::Output(), "");
        ExpectNothingHeld();
    }
}

// Which DirectDrawCreate the enumeration leads to, for adapter 0 on monitor 1.
TEST_F(VideoMemoryTest, TheLastDeviceOnTheWantedMonitorIsMeasured) {
    const GUID kNone = {};
    const GUID kA = MakeGuid(0xA), kB = MakeGuid(0xB);
    // A later match replaces an earlier one: with A and then B on monitor 1, B is created. A
    // device on monitor 2 changes nothing, wherever it stands. The primary driver takes part like
    // any other device, and as the last match it leads to a NULL GUID. With no match the zero GUID
    // is used.
    struct EnumerationCase {
        const char* What;
        std::vector<machine::DirectDrawDevice> Devices;
        const GUID* Created;  // NULL: the primary display driver
    } cases[] = {
        {"device on monitor 1 after one on monitor 2",
         {PrimaryDriver(nullptr), DisplayDevice(0xB, kMonitor2), DisplayDevice(0xA, kMonitor1)}, &kA},
        {"device on monitor 1 before one on monitor 2",
         {PrimaryDriver(nullptr), DisplayDevice(0xA, kMonitor1), DisplayDevice(0xB, kMonitor2)}, &kA},
        {"two devices on monitor 1", {DisplayDevice(0xA, kMonitor1), DisplayDevice(0xB, kMonitor1)}, &kB},
        {"primary driver on monitor 1", {PrimaryDriver(kMonitor1), DisplayDevice(0xB, kMonitor2)}, nullptr},
        {"primary driver after a device on monitor 1", {DisplayDevice(0xA, kMonitor1), PrimaryDriver(kMonitor1)},
         nullptr},
        {"device after the primary driver on monitor 1", {PrimaryDriver(kMonitor1), DisplayDevice(0xB, kMonitor1)},
         &kB},
        {"nothing on monitor 1", {PrimaryDriver(nullptr), DisplayDevice(0xB, kMonitor2)}, &kNone},
        {"no devices", {}, &kNone},
    };
    for (const EnumerationCase& c : cases) {
        machine.DDraw.Devices = c.Devices;
        Install();
        EXPECT_EQ(ProbeVideoMemoryMB(), 1024) << c.What;
        ExpectCreatedWith(c.Created, c.What);
        ExpectNothingHeld();
    }
}

TEST_F(VideoMemoryTest, WithoutTheEnumerationTheZeroGuidIsMeasured) {
    // The device on monitor 1 is still configured, but without the enumeration its GUID cannot be
    // found.
    machine.DDraw.EnumerateExExported = false;
    Install();
    EXPECT_EQ(ProbeVideoMemoryMB(), 1024);
    const GUID none = {};
    ExpectCreatedWith(&none, "no DirectDrawEnumerateExA");
    ExpectNothingHeld();
}

}  // namespace
