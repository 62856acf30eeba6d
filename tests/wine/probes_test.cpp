// The identity, processor and operating-system probes on Wine's real platform, compared
// with what the test reads back from the same platform itself.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string>
#include <windows.h>

#include "capture.h"
#include "probes/adapter_identity.h"
#include "probes/os_version.h"
#include "probes/processor.h"

namespace {

DWORD ReadDword(const char* keyPath, const char* name) {
    HKEY key;
    DWORD value = 0, size = sizeof value;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        value = 0;
    RegCloseKey(key);
    return value;
}

std::string ReadString(const char* keyPath, const char* name) {
    HKEY key;
    char value[256] = {};
    DWORD size = sizeof value - 1;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
        value[0] = 0;
    RegCloseKey(key);
    return value;
}

const char* const kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
const char* const kVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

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

TEST(WineIdentity, PrintsTheBoardWineReports) {
    const char* vendor = getenv("VORN_WINE_VENDOR");
    const char* device = getenv("VORN_WINE_DEVICE");
    ASSERT_TRUE(vendor && device) << "the scenario names the board";
    AdapterIdentity identity;
    std::string output = CaptureOutput([&] { QueryAdapterIdentity(&identity); });
    EXPECT_EQ(identity.VendorId, strtoul(vendor, nullptr, 0));
    EXPECT_EQ(identity.DeviceId, strtoul(device, nullptr, 0));
    EXPECT_EQ(output, Format("VEN ID: %x\tDEV ID: %04x\n", (unsigned)identity.VendorId, (unsigned)identity.DeviceId));
    const char* expectedLine = getenv("VORN_WINE_EXPECT_LINE");
    if (expectedLine) {
        std::string line = expectedLine;
        for (size_t tab; (tab = line.find("\\t")) != std::string::npos;) line.replace(tab, 2, "\t");
        EXPECT_EQ(output, line + "\n");
    }
}

TEST(WineProcessor, PrintsWhatThePlatformReports) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof memory;
    ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
    unsigned long long megabytes = 64 * ((memory.ullTotalPhys >> 26) + 1);
    int expectedMemory = megabytes > 65472 ? 65472 : (int)megabytes;
    int logical = (int)(system.dwNumberOfProcessors & 0xFFFF);
    int cores = CountCoresDirectly();
    std::string name = ReadString(kProcessorKey, "ProcessorNameString").substr(0, 49);
    DWORD clock = ReadDword(kProcessorKey, "~MHz");

    std::string expected = "CPU名称: " + name + "\n";
    if (cores != 0) expected += Format("CPU物理核心数:%d\n", cores);
    else expected += Format("CPU物理核心数获得失败\nCPU逻辑核心数为:%d", logical), cores = logical;
    if (logical > cores) {
        bool amd = name.size() > 0 && name[0] == 'A';
        bool ryzen = amd && name.size() > 4 && name[4] == 'R';
        expected += Format(ryzen ? "CPU逻辑核心数:%d，AMD RyZen架构\n"
                                 : amd ? "CPU逻辑核心数:%d，AMD推土机、打桩机、挖掘机架构\n"
                                       : "CPU逻辑核心数:%d，支持超线程\n",
                           logical);
    }
    expected += Format("CPU核心频率: %d MHZ\n物理内存大小: %d M\n", (int)clock, expectedMemory);

    ProcessorFacts facts = {};
    std::string output = CaptureOutput([&] { ProbeProcessor(&facts); });
    EXPECT_EQ(output, expected);
    printf("%s", output.c_str());
    EXPECT_EQ(facts.LogicalProcessors, logical);
    EXPECT_EQ(facts.PhysicalCores, cores);
    EXPECT_EQ(facts.ClockMHz, clock);
    EXPECT_EQ(facts.PhysicalMemoryMB, expectedMemory);
    EXPECT_EQ(std::string(facts.ProcessorName), name);
}

TEST(WineOsVersion, ReadsTheRegistryAndTheBitness) {
    DWORD major = ReadDword(kVersionKey, "CurrentMajorVersionNumber");
    DWORD minor = ReadDword(kVersionKey, "CurrentMinorVersionNumber");
    if (major == 0) {
        std::string text = ReadString(kVersionKey, "CurrentVersion");
        major = text.size() > 0 && isdigit((unsigned char)text[0]) ? text[0] - '0' : 0;
        minor = text.size() > 2 && isdigit((unsigned char)text[2]) ? text[2] - '0' : 0;
    }
    OsVersion version = {99, 99};
    std::string output = CaptureOutput([&] { ProbeOsVersion(&version); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(version.Major, major);
    EXPECT_EQ(version.Minor, minor);
    if (const char* expectedMajor = getenv("VORN_WINE_EXPECT_MAJOR")) {
        EXPECT_EQ(version.Major, strtoul(expectedMajor, nullptr, 0));
    }

    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    bool result = false;
    output = CaptureOutput([&] { result = IsWow64(); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(result, wow64 != FALSE);
    if (const char* expectedWow64 = getenv("VORN_WINE_EXPECT_WOW64")) {
        EXPECT_EQ(result, strcmp(expectedWow64, "1") == 0);
    }
}

}  // namespace
