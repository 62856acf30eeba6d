// The capture of a PC through the library's own probes, run against the simulated PC: a
// machine read from a profile, installed and captured, is described again by the profile it
// came from, missing sources included; what the library can never be told is left out; and
// the capture leaves the process as it found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "capture.h"
#include "json_lines.h"
#include "machine_difference.h"
#include "ini_profile.h"
#include "profile_reading.h"
#include "sim_fixture.h"

namespace {

namespace fs = std::filesystem;

class CaptureTest : public SimTest {
protected:
    // The machine as the capture describes it, once installed.
    machine::Machine Captured(const machine::Machine& original) {
        machine = original;
        Install();
        machine::Machine captured = MachineOfAnswers(CaptureThisPc());
        EXPECT_EQ(sim::Output(), "") << "the capture prints nothing";
        ExpectNothingHeld();
        return captured;
    }
};

TEST_F(CaptureTest, EveryExampleIsCapturedAsItsProfileDescribesIt) {
    std::vector<fs::path> examples;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(VORN_SOURCE_DIR) / "examples" / "pcs"))
        if (entry.path().extension() == ".ini") examples.push_back(entry.path());
    std::sort(examples.begin(), examples.end());
    ASSERT_GE(examples.size(), 11u);
    for (const fs::path& path : examples) {
        SCOPED_TRACE(path.filename().string());
        ProfileReading reading = ReadProfile(path.string());
        ASSERT_TRUE(reading.Ok) << DescribeProfileError(reading.Error);
        machine::Machine captured = Captured(reading.Machine);
        EXPECT_EQ(MachineDifference(reading.Machine, captured), "");
        EXPECT_EQ(WriteIniProfile(captured), WriteIniProfile(reading.Machine));
        EXPECT_EQ(WriteJsonLine("pc", captured), WriteJsonLine("pc", reading.Machine));
    }
}

// Each profile is captured back as `Captured` says; "" means as it was given. What the
// library is never told (a source behind one that is missing, queries after a refused
// initialisation) is left out.
struct RoundTrip {
    const char* What;
    const char* Profile;
    const char* Captured;
};

const RoundTrip kRoundTrips[] = {
    {"every source missing", "", ""},
    {"only the Windows values", "[Windows]\nCurrentVersion = 5.1\nVersionExMajor = 5\nWow64 = 0\n", ""},
    {"version text beside the numbers, and IsWow64Process failing",
     "[Windows]\nCurrentMajorVersionNumber = 10\nCurrentMinorVersionNumber = 0\nCurrentVersion = 6.3\nWow64 = fail\n",
     ""},
    {"a major version number of 0 and no minor one", "[Windows]\nCurrentMajorVersionNumber = 0\nCurrentVersion = 6.1\n",
     ""},
    {"processor values missing, no core information",
     "[Processor]\nLogicalProcessors = 4\n[Memory]\nTotalPhysBytes = 4294967296\n", ""},
    {"a processor with every value", "[Processor]\nNameString = AMD Ryzen 5 3600 6-Core Processor\nMHz = 3600\n"
                                     "LogicalProcessors = 12\nCores = 6\n", ""},
    {"the adapter identifier failing", "[Direct3D9]\nIdentifier = fail\n", ""},
    {"DirectDraw without a memory answer", "[Direct3D9]\nVendorId = 0x8086\nDeviceId = 0x0412\n[DirectDraw]\n", ""},
    {"DirectDrawCreate failing", "[Direct3D9]\n[DirectDraw]\nCreate = fail\n", ""},
    {"DirectDraw measured on no monitor without Direct3D 9", "[DirectDraw]\nLocalVideoMemoryBytes = 1073741824\n",
     "[Windows]\n"},
    {"NVAPI refusing to initialise", "[Direct3D9]\nVendorId = 0x10de\n[NVAPI]\nInitializeStatus = -6\n"
                                     "GpuCoreCount = 1664\nFullName = GeForce GTX 970\n",
     "[Direct3D9]\nVendorId = 0x10de\n[NVAPI]\nInitializeStatus = -6\n"},
    {"NVAPI with every query failing but the name, and the clocks refused",
     "[Direct3D9]\nVendorId = 0x10de\n[NVAPI]\nFullName = \"  Quadro; spaced  \"\nClockStatus = -1\n", ""},
    {"NVAPI enumerating no GPU", "[Direct3D9]\nVendorId = 0x10de\n[NVAPI]\nGpuCount = 0\nGpuCoreCount = 128\n",
     // The driver refuses the clock query for the handle that was never enumerated.
     "[Direct3D9]\nVendorId = 0x10de\n[NVAPI]\nGpuCount = 0\nClockStatus = -101\n"},
    {"NVAPI with a negative memory type", "[Direct3D9]\nVendorId = 0x10de\n[NVAPI]\nMemoryType = -1\n"
                                          "GpuCount = 2\nGraphicsClockKHz = 1\n", ""},
    {"a GINF channel whose surface is refused", "[Direct3D9]\nVendorId = 0x1002\n[GINF]\nSurface = fail\n", ""},
    {"a GINF channel of another version, with every answer",
     "[Direct3D9]\nVendorId = 0x1002\n[GINF]\nVersion = 0x10001\nMemoryMB = 8192\nSimdGroups = 0\nComputeUnits = 36\n"
     "BusWidthBits = 4096\nCoreClockMHz = 1500\nMemoryClockMHz = 500\n", ""},
    {"GINF behind a device that cannot be created",
     "[Direct3D9]\nVendorId = 0x1002\nCreateDevice = fail\n[GINF]\nSimdGroups = 14\n",
     "[Direct3D9]\nVendorId = 0x1002\nCreateDevice = fail\n"},
    {"GINF answers on an NVIDIA board", "[Direct3D9]\nVendorId = 0x10de\n[GINF]\nComputeUnits = 40\n", ""},
};

TEST_F(CaptureTest, MissingSourcesStayMissingAndWhatTheLibraryIsNeverToldIsLeftOut) {
    for (const RoundTrip& trip : kRoundTrips) {
        SCOPED_TRACE(trip.What);
        machine::Machine captured = Captured(FromIni(trip.Profile));
        std::string expected = WriteIniProfile(FromIni(*trip.Captured != 0 ? trip.Captured : trip.Profile));
        EXPECT_EQ(WriteIniProfile(captured), expected);
        EXPECT_EQ(MachineDifference(captured, FromIni(expected)), "");
    }
}

TEST_F(CaptureTest, TheCallerKeepsItsFloatingPointSettings) {
    machine::Machine amd = FromIni("[Direct3D9]\nVendorId = 0x1002\n[GINF]\nComputeUnits = 36\n");
    amd.D3D9.DriverSetsFlushToZero = true;
    sim::SetX87ControlWord(0x037F);
    sim::SetMxcsr(0x1F80);
    Captured(amd);
    EXPECT_EQ(sim::X87ControlWord(), 0x037F);
    EXPECT_EQ(sim::Mxcsr(), 0x1F80u);
    EXPECT_FALSE(sim::Traced().GinfCommands.empty()) << "the device was created, so the settings were changed";
}

// Answers a failing query still left, which the probes read whatever the status, count;
// a version request that fails reads as a version the probe refuses.
TEST(MachineOfAnswers, KeepsWhatAFailingQueryLeftWhereTheProbeReadsIt) {
    PcAnswers answers = {};
    answers.Identifier = {true, E_FAIL, 0x10de, 0x13c2};
    answers.Nvidia.DriverFound = true;
    answers.Nvidia.InitializeStatus = NVAPI_OK;
    answers.Nvidia.GpuCount = 1;
    answers.Nvidia.CoreCountStatus = NVAPI_ERROR;
    answers.Nvidia.CoreCount = 1664;
    answers.Nvidia.FrameBufferStatus = NVAPI_ERROR;
    answers.Nvidia.FullNameStatus = NVAPI_ERROR;
    answers.Nvidia.BusWidthStatus = NVAPI_ERROR;
    answers.Nvidia.MemoryTypeStatus = NVAPI_ERROR;
    answers.Ginf.Opening = GinfOpening::Opened;
    for (HRESULT& status : answers.Ginf.Status) status = E_FAIL;
    answers.Ginf.Answer[GinfVersion] = 0x10000;
    answers.Ginf.Status[GinfBusWidth] = 1;  // S_FALSE: a success all the same
    answers.Ginf.Answer[GinfBusWidth] = 256;
    EXPECT_EQ(WriteIniProfile(MachineOfAnswers(answers)),
              "[Direct3D9]\nVendorId = 0x10DE\nDeviceId = 0x13C2\n\n"
              "[NVAPI]\nGpuCoreCount = 1664\n\n"
              "[GINF]\nVersion = 0x0000\nBusWidthBits = 256\n\n"
              "[Processor]\nLogicalProcessors = 0\n\n"
              "[Windows]\nVersionExMajor = 0\n");
}

}  // namespace
