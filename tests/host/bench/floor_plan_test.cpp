// The benchmark's floor against the library: on the simulated PC, the floor's plan, asking
// through the library's own probes, asks the PC exactly what VornLV asks it, in the same
// order, for every example PC, and again with each change that moves one of the decisions
// the two share: the override files' values, a driver without GINF, a failing version call,
// a frame buffer too large for the library's field, and memory sizes at the edges of the
// 8 GB band.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "floor_plan.h"
#include "probes/adapter_identity.h"
#include "probes/amd_ginf.h"
#include "probes/nvidia.h"
#include "probes/os_version.h"
#include "probes/processor.h"
#include "probes/video_memory.h"
#include "ini_profile.h"
#include "program_run.h"
#include "sim_fixture.h"
#include "vorn.h"

namespace {

namespace fs = std::filesystem;

// The floor's questions, each asked through the probe of the library that asks it.
class LibraryQuestions : public FloorPlatform {
public:
    FloorAdapter Identify() override {
        AdapterIdentifierAnswer answer;
        AskAdapterIdentifier(&answer);
        return FloorAdapter{answer.VendorId, answer.DeviceId};
    }
    FloorNvidiaAnswers AskNvapi() override {
        NvidiaAnswers answers;
        AskNvidiaDriver(&answers);
        bool clocks = answers.DriverFound && answers.InitializeStatus == NVAPI_OK && answers.ClockStatus == NVAPI_OK;
        return FloorNvidiaAnswers{clocks ? answers.FrameBufferKB : 0, answers.CoreCount};
    }
    void MeasureVideoMemory() override {
        AdapterVideoMemory memory;
        MeasureAdapterVideoMemory(&memory);
    }
    bool OpenGinf() override { return OpenGinfChannelSilently() == GinfOpening::Opened; }
    bool QueryGinf(uint32_t command, uint32_t* answer) override { return SUCCEEDED(::QueryGinf(command, answer)); }
    void CloseGinf() override { CloseGinfChannel(); }
    uint32_t ReadProfileInt(const char* file, const char* section, const char* key, int defaultValue) override {
        return GetPrivateProfileIntA(section, key, defaultValue, file);
    }
    uint32_t AskVersionExMajor() override { return ::AskVersionExMajor(); }
    uint64_t AskProcessor() override {
        ProcessorAnswers answers;
        ::AskProcessor(&answers);
        return answers.TotalPhysBytes;
    }
    uint32_t AskRegistryMajorVersion() override {
        OsVersion version = {};
        ProbeOsVersion(&version);
        return version.Major;
    }
    bool IsWow64() override {
        Wow64Answer answer;
        AskIsWow64Process(&answer);
        return answer.Wow64;
    }
};

// The calls recorded since the last Install, one a line, without those that reach a
// library: VornLV holds d3d9.dll for the length of its call, the floor for the whole run or
// for each object, by design. What is asked of the PC must be the same.
std::string AskedOfThePc() {
    static const char* const kReaching[] = {"LoadLibraryA", "LoadLibraryExA", "FreeLibrary", "GetModuleHandleA",
                                            "GetProcAddress", "GetSystemDirectoryA"};
    std::string asked;
    for (const std::string& call : sim::Traced().Calls) {
        std::string name = call.substr(0, call.find(' '));
        bool reaching = false;
        for (const char* reach : kReaching) reaching = reaching || name == reach;
        if (!reaching) asked += call + "\n";
    }
    return asked;
}

const uint64_t kBlock = 64ull << 20;  // the grading counts memory in blocks of 64 MB

struct Variation {
    const char* What;
    std::function<void(machine::Machine&)> Change;  // null: as described
    // .\evalPerformance.ini's values for the board, under [legacyNV] and under its vendor;
    // null: no override files at all.
    const char* LegacyValue;
    const char* BoardValue;
};

const Variation kVariations[] = {
    {"as described", nullptr, nullptr, nullptr},
    {"the board listed as legacy, its value 0", nullptr, "1", "0"},
    {"both values 65536, 0 in the low 16 bits", nullptr, "65536", "65536"},
    {"a driver without GINF", [](machine::Machine& m) { m.D3D9.Ginf.FormatSupported = false; }, nullptr, nullptr},
    {"GetVersionExA failing, which grades both tiers",
     [](machine::Machine& m) { m.Kernel.VersionExResult = FALSE; }, nullptr, nullptr},
    {"a frame buffer of 64 GB, 65536 MB",
     [](machine::Machine& m) { m.NvidiaDriver.FrameBufferKB.Value = 64u << 20; }, nullptr, nullptr},
    {"7936 MB less a byte",
     [](machine::Machine& m) { m.Kernel.TotalPhysBytes = 124 * kBlock - 1; }, nullptr, nullptr},
    {"7936 MB exactly", [](machine::Machine& m) { m.Kernel.TotalPhysBytes = 124 * kBlock; }, nullptr, nullptr},
    {"8192 MB less a byte",
     [](machine::Machine& m) { m.Kernel.TotalPhysBytes = 128 * kBlock - 1; }, nullptr, nullptr},
    {"8192 MB exactly", [](machine::Machine& m) { m.Kernel.TotalPhysBytes = 128 * kBlock; }, nullptr, nullptr},
    {"8000 MB on a 32-bit Windows",
     [](machine::Machine& m) {
         m.Kernel.TotalPhysBytes = 124 * kBlock;
         m.Kernel.Wow64 = FALSE;
     },
     nullptr, nullptr},
};

sim::OverrideFiles OverrideFilesFor(const Variation& variation, const machine::Machine& machine) {
    sim::OverrideFiles files;
    if (variation.LegacyValue == nullptr) return files;
    char vendor[16], device[16];
    std::snprintf(vendor, sizeof vendor, "%x", (unsigned)machine.D3D9.VendorId);
    std::snprintf(device, sizeof device, "%04x", (unsigned)machine.D3D9.DeviceId);
    files.Files.push_back({".\\evalPerformance.ini", std::string("[legacyNV]\n") + device + "=" +
                                                         variation.LegacyValue + "\n[" + vendor + "]\n" + device +
                                                         "=" + variation.BoardValue + "\n"});
    return files;
}

class FloorPlan : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::SetCallsRecorded(true);
    }
    void TearDown() override {
        sim::SetCallsRecorded(false);
        sim::UseOverrideFiles(nullptr);
        SimTest::TearDown();
    }

    struct Asked {
        std::string ByVornLV, ByTheFloor;
    };

    Asked Run(const machine::Machine& described, const Variation& variation) {
        machine::Machine changed = described;
        if (variation.Change) variation.Change(changed);
        sim::OverrideFiles files = OverrideFilesFor(variation, changed);
        sim::UseOverrideFiles(&files);
        Asked asked;
        sim::Install(changed);
        unsigned short dx9 = 0, dx11 = 0;
        VornLV(&dx9, &dx11);
        asked.ByVornLV = AskedOfThePc();
        sim::Install(changed);
        LibraryQuestions questions;
        FloorGradeOnce(questions);
        asked.ByTheFloor = AskedOfThePc();
        sim::UseOverrideFiles(nullptr);
        return asked;
    }
};

TEST_F(FloorPlan, AsksEveryExamplePcWhatVornLvAsksInTheSameOrder) {
    std::vector<fs::path> examples = test_support::ExampleProfiles(VORN_SOURCE_DIR);
    ASSERT_GE(examples.size(), 11u);
    std::vector<size_t> moved(sizeof kVariations / sizeof kVariations[0], 0);
    for (const fs::path& example : examples) {
        ProfileReading reading = ReadProfile(example.string());
        ASSERT_TRUE(reading.Ok) << example;
        std::string asDescribed;
        for (size_t v = 0; v < moved.size(); ++v) {
            const Variation& variation = kVariations[v];
            Asked asked = Run(reading.Machine, variation);
            // A record that broke would be empty on both sides and agree.
            ASSERT_NE(asked.ByVornLV.find("IDirect3D9::GetAdapterIdentifier\n"), std::string::npos) << asked.ByVornLV;
            EXPECT_EQ(asked.ByTheFloor, asked.ByVornLV) << example.filename() << ", " << variation.What;
            if (v == 0) asDescribed = asked.ByVornLV;
            else if (asked.ByVornLV != asDescribed) ++moved[v];
        }
    }
    // Each change moves the calls of some example, or it holds nothing to the library.
    for (size_t v = 1; v < moved.size(); ++v) EXPECT_GT(moved[v], 0u) << kVariations[v].What;
}

}  // namespace
