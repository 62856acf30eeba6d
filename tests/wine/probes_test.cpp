// The identity, processor and operating-system probes on Wine's real platform. Where the
// scenario sets the input (the board, the Windows version of the prefix) it names what the
// probe must find; the machine's own processor and memory are held to what the library
// grades on the simulated PC for a profile of this same machine.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <string>
#include <windows.h>

#include "capture.h"
#include "probes/adapter_identity.h"
#include "probes/os_version.h"
#include "probes/processor.h"

namespace {

const char* const kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
const char* const kVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

bool ReadValue(const char* keyPath, const char* name, void* value, DWORD size) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    bool ok = RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

DWORD ReadDword(const char* keyPath, const char* name) {
    DWORD value = 0;
    return ReadValue(keyPath, name, &value, sizeof value) ? value : 0;
}

std::string ReadString(const char* keyPath, const char* name) {
    char value[256] = {};
    return ReadValue(keyPath, name, value, sizeof value - 1) ? value : "";
}

int CountCoresDirectly() {
    DWORD length = 0;
    GetLogicalProcessorInformation(nullptr, &length);
    std::string buffer(length, '\0');
    auto* entries = reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION*>(&buffer[0]);
    if (!GetLogicalProcessorInformation(entries, &length)) return 0;
    int cores = 0;
    for (DWORD i = 0; i < length / sizeof *entries; ++i)
        if (entries[i].Relationship == RelationProcessorCore) ++cores;
    return cores;
}

// The lines of the first processor probe in vorn-sim's commentary, from the name line to
// the memory line.
const char kNameLine[] = "CPU名称: ";
const char kMemoryLine[] = "\n物理内存大小: ";

std::string ProcessorLines(const std::string& commentary) {
    size_t start = commentary.find(kNameLine);
    if (start == std::string::npos) return "";
    size_t memory = commentary.find(kMemoryLine, start);
    if (memory == std::string::npos) return "";
    size_t end = commentary.find('\n', memory + 1);
    if (end == std::string::npos) return "";
    return commentary.substr(start, end + 1 - start);
}

TEST(WineIdentity, PrintsTheBoardWineReports) {
    const char* vendor = getenv("VORN_WINE_VENDOR");
    const char* device = getenv("VORN_WINE_DEVICE");
    std::string expectedLine = ScenarioText("VORN_WINE_EXPECT_LINE");
    ASSERT_TRUE(vendor && device && !expectedLine.empty()) << "the scenario names the board and its line";
    AdapterIdentity identity;
    std::string output = CaptureOutput([&] { QueryAdapterIdentity(&identity); });
    EXPECT_EQ(identity.VendorId, strtoul(vendor, nullptr, 0));
    EXPECT_EQ(identity.DeviceId, strtoul(device, nullptr, 0));
    EXPECT_EQ(output, expectedLine + "\n");
}

TEST(WineProcessor, PrintsWhatTheLibraryPrintsForThisPcSimulated) {
    std::string simulatedPath = ScenarioText("VORN_WINE_SIM_OUTPUT");
    ASSERT_NE(simulatedPath, "") << "the scenario runs vorn-sim on a profile of this PC";
    bool read = false;
    std::string simulated = ReadUnixFile(simulatedPath, &read);
    ASSERT_TRUE(read) << simulatedPath;
    std::string expected = ProcessorLines(simulated);
    ASSERT_NE(expected, "") << "vorn-sim printed no processor lines:\n" << simulated;

    ProcessorFacts facts = {};
    std::string output = CaptureOutput([&] { ProbeProcessor(&facts); });
    EXPECT_EQ(output, expected);
    printf("%s", output.c_str());

    // The facts behind the lines, against the platform's own answers.
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    EXPECT_EQ(facts.LogicalProcessors, system.dwNumberOfProcessors);
    int cores = CountCoresDirectly();
    ASSERT_GT(cores, 0) << "Wine reports the processor cores";
    EXPECT_EQ(facts.PhysicalCores, cores);
    EXPECT_EQ(facts.ClockMHz, ReadDword(kProcessorKey, "~MHz"));
    // Wine stores the processor's brand string, which never reaches the length the probe cuts at.
    EXPECT_EQ(std::string(facts.ProcessorName), ReadString(kProcessorKey, "ProcessorNameString"));
    size_t memoryLine = expected.find(kMemoryLine) + strlen(kMemoryLine);
    EXPECT_EQ(facts.PhysicalMemoryMB, strtoul(expected.c_str() + memoryLine, nullptr, 10));
}

TEST(WineOsVersion, ReadsTheVersionOfThePrefix) {
    std::string major = ScenarioText("VORN_WINE_EXPECT_MAJOR");
    std::string minor = ScenarioText("VORN_WINE_EXPECT_MINOR");
    std::string wow64 = ScenarioText("VORN_WINE_EXPECT_WOW64");
    ASSERT_TRUE(!major.empty() && !minor.empty() && !wow64.empty()) << "the scenario names the version";
    // On XP the numbers and the text give the same figures: only this shows the text was read.
    if (!ScenarioText("VORN_WINE_WITHOUT_VERSION_NUMBERS").empty()) {
        DWORD value = 0;
        ASSERT_FALSE(ReadValue(kVersionKey, "CurrentMajorVersionNumber", &value, sizeof value));
        ASSERT_FALSE(ReadValue(kVersionKey, "CurrentMinorVersionNumber", &value, sizeof value));
    }

    OsVersion version = {99, 99};
    std::string output = CaptureOutput([&] { ProbeOsVersion(&version); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(version.Major, strtoul(major.c_str(), nullptr, 10));
    EXPECT_EQ(version.Minor, strtoul(minor.c_str(), nullptr, 10));

    bool result = false;
    output = CaptureOutput([&] { result = IsWow64(); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(result, wow64 == "1");
}

}  // namespace
