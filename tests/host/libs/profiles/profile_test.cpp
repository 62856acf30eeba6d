// The what-if grader's machine profiles: what each key makes of the simulated PC, and the
// exact message for every kind of profile it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "ini_profile.h"
#include "sim.h"

namespace {

// Profile texts go through ParseProfile under the name pc.ini, and the simulated machine or the
// refusal that comes out is compared with exact values. Texts that should be read pass through
// Parsed, which hands over the machine even after a refusal: its EXPECT_TRUE reports the message
// and the test goes on. Refused texts call ParseProfile directly and compare
// DescribeProfileError's wording, and the last test takes ReadProfile through a real file.
// Registry checks share one path: ExpectValue finds the entry with FindValue and compares its raw
// bytes with what Dword or Terminated builds.
machine::Machine Parsed(const std::string& text) {
    ProfileReading reading = ParseProfile("pc.ini", text);
    EXPECT_TRUE(reading.Ok) << DescribeProfileError(reading.Error);
    return reading.Machine;
}

// Both names are compared without regard to case, as the registry does, and the first match wins.
// The pointer leads into machine.Reg.Values, so it holds only while that machine lives and its
// list is unchanged; no match gives null.
const machine::RegistryValue* FindValue(const machine::Machine& machine, const std::string& key, const std::string& name) {
    for (const machine::RegistryValue& value : machine.Reg.Values)
        if (strcasecmp(value.Key.c_str(), key.c_str()) == 0 && strcasecmp(value.Name.c_str(), name.c_str()) == 0)
            return &value;
    return nullptr;
}

// Lowest byte first, as REG_DWORD data lies in memory: 3998 is 0x0F9E and becomes 9E 0F 00 00.
std::vector<unsigned char> Dword(DWORD value) {
    return {(unsigned char)value, (unsigned char)(value >> 8), (unsigned char)(value >> 16), (unsigned char)(value >> 24)};
}

// REG_SZ data counts its closing zero: "6.3" becomes four bytes, and an empty text one zero byte,
// not an empty vector.
std::vector<unsigned char> Terminated(const std::string& text) {
    std::vector<unsigned char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// A missing value ends this helper, not the calling test: ASSERT_NE returns from here before the
// null pointer is used, and the caller's later checks still run.
void ExpectValue(const machine::Machine& machine, const std::string& key, const std::string& name, DWORD type,
                 const std::vector<unsigned char>& data) {
    const machine::RegistryValue* value = FindValue(machine, key, name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(value->Type, type) << name;
    EXPECT_EQ(value->Data, data) << name;
}

// The text mixes forms the reader must accept: a UTF-8 byte order mark, CRLF in the first part and
// LF after it, section and key names in varying case, blanks around = or none, a comment after a
// value, and a semicolon inside quotes that starts no comment.
const char kFullProfile[] =
    "\xEF\xBB\xBF; A GeForce GTX 970 on Windows 10, every key given\r\n"
    "[direct3d9]\r\n"
    "vendorid = 0x10DE   ; NVIDIA\r\n"
    "DeviceId=0x13C2\r\n"
    "CreateDevice = FAIL\r\n"
    "Identifier = ok\r\n"
    "\r\n"
    "[DirectDraw]\n"
    "LocalVideoMemoryBytes = 4294967295\n"
    "Create = fail\n"
    "[NVAPI]\n"
    "InitializeStatus = -4\n"
    "GpuCount = 2\n"
    "GpuCoreCount = 1664\n"
    "PhysicalFrameBufferKB = 4194304\n"
    "FullName = \"GeForce GTX 970; rev A1\"\n"
    "BusWidthBits = 256\n"
    "MemoryType = 0xFFFFFFFF\n"
    "GraphicsClockKHz = 1178000\n"
    "MemoryClockKHz = 7010000\n"
    "ClockStatus = 0x80000000\n"
    "[GINF]\n"
    "Version = 0x10001\n"
    "MemoryMB = 8192\n"
    "SimdGroups = 20\n"
    "ComputeUnits = 36\n"
    "BusWidthBits = 256\n"
    "CoreClockMHz = 1340\n"
    "MemoryClockMHz = 2000\n"
    "Surface = fail\n"
    "[Processor]\n"
    "NameString = Intel(R) Core(TM) i7-4790K CPU @ 4.00GHz\n"
    "MHz = 3998\n"
    "LogicalProcessors = 8\n"
    "Cores = 4\n"
    "[Memory]\n"
    "TotalPhysBytes = 0xFFFFFFFFFFFFFFFF\n"
    "[Windows]\n"
    "CurrentMajorVersionNumber = 10\n"
    "CurrentMinorVersionNumber = 0\n"
    "CurrentVersion = 6.3\n"
    "VersionExMajor = 5\n"
    "Wow64 = 1\n";

TEST(VornSimProfile, EveryKeyReachesItsPartOfTheMachine) {
    machine::Machine machine = Parsed(kFullProfile);

    EXPECT_FALSE(machine.D3D9.CreateReturnsNull);
    EXPECT_TRUE(machine.D3D9.DllPresent);
    EXPECT_EQ(machine.D3D9.VendorId, 0x10DEu);
    EXPECT_EQ(machine.D3D9.DeviceId, 0x13C2u);
    EXPECT_EQ(machine.D3D9.CreateDeviceResult, E_FAIL);
    EXPECT_EQ(machine.D3D9.IdentifierResult, S_OK);

    EXPECT_TRUE(machine.DDraw.DllPresent);
    ASSERT_EQ(machine.DDraw.Devices.size(), 1u);
    EXPECT_EQ(machine.DDraw.Devices[0].Monitor, machine.D3D9.Monitor);
    // LocalVideoMemoryBytes sets two things, the amount and this success; without the key the
    // query fails, as the empty sections show.
    EXPECT_EQ(machine.DDraw.VidMemResult, S_OK);
    EXPECT_EQ(machine.DDraw.TotalLocalBytes, 0xFFFFFFFFu);
    EXPECT_EQ(machine.DDraw.CreateResult, E_FAIL);

    const machine::Nvapi& nvapi = machine.NvidiaDriver;
    EXPECT_TRUE(nvapi.DllPresent);
    EXPECT_EQ(nvapi.InitializeStatus, -4);
    EXPECT_EQ(nvapi.GpuCount.Status, NVAPI_OK);
    EXPECT_EQ(nvapi.GpuCount.Value, 2u);
    EXPECT_EQ(nvapi.CoreCount.Status, NVAPI_OK);
    EXPECT_EQ(nvapi.CoreCount.Value, 1664u);
    EXPECT_EQ(nvapi.FrameBufferKB.Status, NVAPI_OK);
    EXPECT_EQ(nvapi.FrameBufferKB.Value, 4194304u);
    EXPECT_EQ(nvapi.NameStatus, NVAPI_OK);
    EXPECT_EQ(nvapi.FullName, "GeForce GTX 970; rev A1");
    EXPECT_EQ(nvapi.BusWidthBits.Status, NVAPI_OK);
    EXPECT_EQ(nvapi.BusWidthBits.Value, 256u);
    EXPECT_EQ(nvapi.MemoryType.Status, NVAPI_OK);
    // 0xFFFFFFFF is the bit pattern of -1 in this signed field; the cast reads the stored value as
    // signed.
    EXPECT_EQ((int32_t)nvapi.MemoryType.Value, -1);
    EXPECT_EQ(nvapi.GraphicsClockKHz, 1178000u);
    EXPECT_EQ(nvapi.MemoryClockKHz, 7010000u);
    EXPECT_EQ(nvapi.ClockStatus, INT32_MIN);

    const machine::GinfDriver& ginf = machine.D3D9.Ginf;
    EXPECT_TRUE(ginf.FormatSupported);
    EXPECT_EQ(ginf.SurfaceResult, E_FAIL);
    // The index is the command's number: 0 Version, 1 MemoryMB, 2 SimdGroups, 3 ComputeUnits, 4
    // BusWidthBits, 5 CoreClockMHz, 6 MemoryClockMHz. Surface = fail leaves these answers at S_OK,
    // since the surface has its own result.
    const uint32_t answers[7] = {0x10001, 8192, 20, 36, 256, 1340, 2000};
    for (int command = 0; command < 7; ++command) {
        EXPECT_TRUE(ginf.Commands[command].Answered) << command;
        EXPECT_EQ(ginf.Commands[command].Status, S_OK) << command;
        EXPECT_EQ(ginf.Commands[command].Value, answers[command]) << command;
    }

    ExpectValue(machine, machine::kProcessorKey, "ProcessorNameString", REG_SZ,
                Terminated("Intel(R) Core(TM) i7-4790K CPU @ 4.00GHz"));
    ExpectValue(machine, machine::kProcessorKey, "~MHz", REG_DWORD, Dword(3998));
    EXPECT_EQ(machine.Kernel.NumberOfProcessors, 8u);
    EXPECT_TRUE(machine.Kernel.ProcessorInformation.Exported);
    // Cores = 4 becomes four RelationProcessorCore entries, one for each core; LogicalProcessors =
    // 8 sets the processor count and adds no entry.
    EXPECT_EQ(machine.Kernel.ProcessorInformation.Entries,
              std::vector<LOGICAL_PROCESSOR_RELATIONSHIP>(4, RelationProcessorCore));

    EXPECT_EQ(machine.Kernel.TotalPhysBytes, UINT64_MAX);

    ExpectValue(machine, machine::kVersionKey, "CurrentMajorVersionNumber", REG_DWORD, Dword(10));
    // A given 0 is stored as a value; a missing key would leave no registry entry.
    ExpectValue(machine, machine::kVersionKey, "CurrentMinorVersionNumber", REG_DWORD, Dword(0));
    ExpectValue(machine, machine::kVersionKey, "CurrentVersion", REG_SZ, Terminated("6.3"));
    EXPECT_EQ(machine.Kernel.VersionExMajor, 5u);
    EXPECT_TRUE(machine.Kernel.IsWow64ProcessExported);
    EXPECT_EQ(machine.Kernel.IsWow64ProcessResult, TRUE);
    EXPECT_EQ(machine.Kernel.Wow64, TRUE);
}

TEST(VornSimProfile, AnEmptyProfileIsAPcWithoutAnyOfTheSources) {
    machine::Machine machine = Parsed("; nothing but a comment\n");
    EXPECT_TRUE(machine.D3D9.DllPresent);
    // Unlike DirectDraw and NVAPI, whose DLLs are gone, Direct3D 9 keeps its DLL and fails one
    // step later, with a null from Create.
    EXPECT_TRUE(machine.D3D9.CreateReturnsNull);
    EXPECT_FALSE(machine.DDraw.DllPresent);
    EXPECT_FALSE(machine.NvidiaDriver.DllPresent);
    EXPECT_FALSE(machine.D3D9.Ginf.FormatSupported);
    EXPECT_TRUE(machine.Reg.Values.empty());
    EXPECT_EQ(machine.Kernel.NumberOfProcessors, 1u);
    EXPECT_FALSE(machine.Kernel.ProcessorInformation.Exported);
    EXPECT_EQ(machine.Kernel.TotalPhysBytes, 0u);
    EXPECT_EQ(machine.Kernel.VersionExMajor, 6u);
    EXPECT_FALSE(machine.Kernel.IsWow64ProcessExported);
}

// A header without keys makes its source present, and then a missing key has a meaning of its own:
// some calls succeed with zero or a default, others fail.
TEST(VornSimProfile, EmptySectionsTakeTheAbsentMeaningOfEachKey) {
    machine::Machine machine = Parsed("[Direct3D9]\n[DirectDraw]\n[NVAPI]\n[GINF]\n[Processor]\n[Memory]\n[Windows]\n");
    EXPECT_FALSE(machine.D3D9.CreateReturnsNull);
    EXPECT_EQ(machine.D3D9.VendorId, 0u);
    EXPECT_EQ(machine.D3D9.DeviceId, 0u);
    EXPECT_EQ(machine.D3D9.CreateDeviceResult, S_OK);

    EXPECT_TRUE(machine.DDraw.DllPresent);
    EXPECT_EQ(machine.DDraw.CreateResult, S_OK);
    EXPECT_LT(machine.DDraw.VidMemResult, 0);

    const machine::Nvapi& nvapi = machine.NvidiaDriver;
    EXPECT_TRUE(nvapi.DllPresent);
    EXPECT_EQ(nvapi.InitializeStatus, NVAPI_OK);
    EXPECT_EQ(nvapi.GpuCount.Status, NVAPI_OK);
    // A driver that is there has one GPU unless told otherwise; the queries in the loop below have
    // no such default and fail.
    EXPECT_EQ(nvapi.GpuCount.Value, 1u);
    for (const machine::NvapiAnswer* failing :
         {&nvapi.CoreCount, &nvapi.FrameBufferKB, &nvapi.BusWidthBits, &nvapi.MemoryType})
        EXPECT_NE(failing->Status, NVAPI_OK);
    EXPECT_NE(nvapi.NameStatus, NVAPI_OK);
    EXPECT_EQ(nvapi.ClockStatus, NVAPI_OK);
    EXPECT_EQ(nvapi.GraphicsClockKHz, 0u);
    EXPECT_EQ(nvapi.MemoryClockKHz, 0u);

    const machine::GinfDriver& ginf = machine.D3D9.Ginf;
    EXPECT_TRUE(ginf.FormatSupported);
    EXPECT_EQ(ginf.SurfaceResult, S_OK);
    EXPECT_TRUE(ginf.Commands[0].Answered);
    EXPECT_EQ(ginf.Commands[0].Status, S_OK);
    EXPECT_EQ(ginf.Commands[0].Value, 0x10000u);
    // The loop starts at 1 because command 0, the version, defaults to 0x10000. The others are
    // answered with a failure, which is not the same as being left unanswered.
    for (int command = 1; command < 7; ++command) {
        EXPECT_TRUE(ginf.Commands[command].Answered) << command;
        EXPECT_EQ(ginf.Commands[command].Status, E_FAIL) << command;
    }

    EXPECT_TRUE(machine.Reg.Values.empty());
    EXPECT_FALSE(machine.Kernel.ProcessorInformation.Exported);
    EXPECT_FALSE(machine.Kernel.IsWow64ProcessExported);
}

// The three words each make the function exported; without the key it is not. 1 and 0 are answers
// of a successful call, while fail makes the call itself return FALSE.
TEST(VornSimProfile, Wow64TellsTheEditionOrAFailingCall) {
    struct Case {
        const char* Value;
        BOOL Result;
        BOOL Wow64;
    };
    const Case cases[] = {{"1", TRUE, TRUE}, {"0", TRUE, FALSE}, {"Fail", FALSE, FALSE}};
    for (const Case& c : cases) {
        machine::Machine machine = Parsed(std::string("[Windows]\nWow64 = ") + c.Value + "\n");
        EXPECT_TRUE(machine.Kernel.IsWow64ProcessExported) << c.Value;
        EXPECT_EQ(machine.Kernel.IsWow64ProcessResult, c.Result) << c.Value;
        EXPECT_EQ(machine.Kernel.Wow64, c.Wow64) << c.Value;
    }
}

// The u8 on the first literal covers the ones joined to it. The expected name is a plain literal,
// hence GBK, so the comparison holds only if the reader has converted the text.
TEST(VornSimProfile, TextsAreStoredAsGbkAndQuotesAreOptional) {
    // u8: the profile is UTF-8 while plain literals here are compiled to GBK.
    machine::Machine machine = Parsed(
        u8"[Processor]\nNameString = 英特尔 酷睿 i5\n"
        "[NVAPI]\nFullName = \"  GeForce 9800 GT  \"\n"
        "[Windows]\nCurrentVersion =\n");
    ExpectValue(machine, machine::kProcessorKey, "ProcessorNameString", REG_SZ,
                Terminated("英特尔 酷睿 i5"));
    // Quotes keep the blanks at both ends; the blank between = and an unquoted value, as in
    // NameString, is dropped.
    EXPECT_EQ(machine.NvidiaDriver.FullName, "  GeForce 9800 GT  ");
    ExpectValue(machine, machine::kVersionKey, "CurrentVersion", REG_SZ, Terminated(""));
}

// Hexadecimal may give the 32 bits themselves: 0xFFFFFFFE is 4294967294, and less 4294967296 that
// is -2. Decimal does not wrap, so ClockStatus = 2147483648 is refused below while 0x80000000 is
// taken in the full profile.
TEST(VornSimProfile, SignedCodesTakeAMinusOrTheirBitPattern) {
    struct Case {
        const char* Text;
        int32_t Value;
    };
    const Case cases[] = {{"0", 0},
                          {"-1", -1},
                          {"-2147483648", INT32_MIN},
                          {"2147483647", INT32_MAX},
                          {"0xFFFFFFFE", -2},
                          {"-0x10", -16}};
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(std::string("[NVAPI]\nInitializeStatus = ") + c.Text).NvidiaDriver.InitializeStatus, c.Value)
            << c.Text;
}

// Messages are compared whole. A section is named in its standard spelling, so [memory] is
// reported as [Memory], and so is a key whose value is at fault; a key given twice is quoted as
// written.
TEST(VornSimProfile, RefusesWhatItCannotReadWithTheFirstFaultsLine) {
    using namespace std::string_literals;  // "..."s: texts with a NUL byte
    struct Case {
        std::string Text;
        std::string Message;
    };
    // Many range cases sit one step past a limit: 0x10000 against 0xFFFF, 65 against 64,
    // 4294967296 against 0xFFFFFFFF. Text quoted from the profile is made fit to print: a NUL
    // becomes \x00, an escape byte \x1B, and 200 nines are cut to 80 with dots after them.
    const Case cases[] = {
        {"[Graphics]\nVendorId = 1\n", "pc.ini:1: unknown section [Graphics]"},
        {"[NVAPI]\nCoreCount = 5\n", "pc.ini:2: unknown key CoreCount in [NVAPI]"},
        {"; header\nVendorId = 0x10DE\n", "pc.ini:2: key VendorId is outside any section"},
        {"[Memory]\nTotalPhysBytes\n", "pc.ini:2: cannot parse: expected [Section] or Key = Value"},
        {"[Memory\n", "pc.ini:1: cannot parse: expected [Section] or Key = Value"},
        {"[Memory]\n = 5\n", "pc.ini:2: cannot parse: expected [Section] or Key = Value"},
        {"[Memory]\n[memory]\n", "pc.ini:2: section [Memory] given twice (first on line 1)"},
        {"[Memory]\nTotalPhysBytes = 1\ntotalphysbytes = 2\n",
         "pc.ini:3: key totalphysbytes given twice in [Memory] (first on line 2)"},
        {"[Direct3D9]\nVendorId = 0x10000\n", "pc.ini:2: VendorId: 0x10000 is out of range (0 to 0xFFFF)"},
        {"[Direct3D9]\nDeviceId = 10de\n", "pc.ini:2: DeviceId: not a number: 10de"},
        {"[Direct3D9]\nvendorid =\n", "pc.ini:2: VendorId: no value"},
        {"[Direct3D9]\nCreateDevice = maybe\n", "pc.ini:2: CreateDevice: expected ok or fail, not maybe"},
        {"[DirectDraw]\nLocalVideoMemoryBytes = 4294967296\n",
         "pc.ini:2: LocalVideoMemoryBytes: 4294967296 is out of range (0 to 0xFFFFFFFF)"},
        {"[Memory]\nTotalPhysBytes = 18446744073709551616\n",
         "pc.ini:2: TotalPhysBytes: 18446744073709551616 is out of range (0 to 0xFFFFFFFFFFFFFFFF)"},
        {"[Processor]\nCores = 65\n", "pc.ini:2: Cores: 65 is out of range (0 to 64)"},
        {"[Processor]\nMHz = -1\n", "pc.ini:2: MHz: -1 is out of range (0 to 0xFFFFFFFF)"},
        {"[Processor]\nMHz = 3.5\n", "pc.ini:2: MHz: not a whole number: 3.5"},
        {"[NVAPI]\nGpuCount = 65\n", "pc.ini:2: GpuCount: 65 is out of range (0 to 64)"},
        {"[NVAPI]\nClockStatus = 2147483648\n",
         "pc.ini:2: ClockStatus: 2147483648 is out of range (-2147483648 to 2147483647)"},
        {"[NVAPI]\nMemoryType = -2147483649\n",
         "pc.ini:2: MemoryType: -2147483649 is out of range (-2147483648 to 2147483647)"},
        {"[NVAPI]\nFullName = \"GeForce GTX 970\n", "pc.ini:2: FullName: unterminated quote"},
        {"[Processor]\nNameString = Ryzen \xF0\x9F\x98\x80\n", "pc.ini:2: NameString: has characters GBK cannot write"},
        {"[Processor]\nNameString = \xC0\xAF\n", "pc.ini:2: not valid UTF-8"},
        {"[Windows]\nWow64 = yes\n", "pc.ini:2: Wow64: expected 1, 0 or fail, not yes"},
        {"[GINF]\nVersion = 0x\n", "pc.ini:2: Version: not a number: 0x"},
        // A fault found while building the machine does not hide an earlier unknown key.
        {"[Direct3D9]\nVendor = 1\nVendorId = x\n", "pc.ini:2: unknown key Vendor in [Direct3D9]"},
        {"[Memory]\nTotalPhysBytes = x\n[Video]\n", "pc.ini:2: TotalPhysBytes: not a number: x"},
        // A name is compared whole: what follows a NUL byte is not cut off unseen.
        {"[Direct3D9]\nVendorId\0junk = 1\n"s, "pc.ini:2: a key name with a NUL byte"},
        {"[Memory\0]\n"s, "pc.ini:1: a section name with a NUL byte"},
        {"[Direct3D9]\nCreateDevice = ok\0\n"s, "pc.ini:2: CreateDevice: expected ok or fail, not ok\\x00"},
        {"[Direct3D9]\nDeviceId = 0x13C2\x1B[2J\n", "pc.ini:2: DeviceId: not a number: 0x13C2\\x1B[2J"},
        {"[Processor]\nMHz = " + std::string(200, '9') + "\n",
         "pc.ini:2: MHz: " + std::string(80, '9') + "... is out of range (0 to 0xFFFFFFFF)"},
    };
    for (const Case& c : cases) {
        ProfileReading reading = ParseProfile("pc.ini", c.Text);
        EXPECT_FALSE(reading.Ok) << c.Text;
        EXPECT_EQ(DescribeProfileError(reading.Error), c.Message) << c.Text;
    }
}

TEST(VornSimProfile, ReadsAFileAndNamesAMissingOne) {
    // An array, not a pointer to a literal: mkstemp writes the name it chose over the six X's.
    char path[] = "/tmp/vorn-profile-XXXXXX";
    int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // 8589934592 is 2 to the 33rd, so an amount cut to 32 bits would read back as 0.
    const std::string text = "[Memory]\nTotalPhysBytes = 8589934592\n";
    ASSERT_EQ(write(descriptor, text.data(), text.size()), (ssize_t)text.size());
    close(descriptor);
    ProfileReading reading = ReadProfile(path);
    // Removed before the checks, so that a failed one leaves no file behind; the same path then
    // serves as the missing file.
    std::remove(path);
    EXPECT_TRUE(reading.Ok) << DescribeProfileError(reading.Error);
    EXPECT_EQ(reading.Machine.Kernel.TotalPhysBytes, 8589934592u);

    ProfileReading missing = ReadProfile(path);
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(DescribeProfileError(missing.Error), std::string(path) + ": cannot open");
}

}  // namespace
