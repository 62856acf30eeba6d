// Writes the seed corpus: machines built here for every vendor branch, and the example profiles.
#include "seed_cases.h"

#include <stdio.h>

#include "fuzz_case.h"
#include "ini_profile.h"
#include "sim.h"

namespace {

// The 64-bit type matters: 16 * kGigabyte would overflow 32 bits.
const uint64_t kGigabyte = 1ull << 30;

// A working 64-bit Windows 10 PC with a quad-core processor and no graphics driver yet.
FuzzCase Windows10Pc() {
    FuzzCase pc;
    machine::Machine& m = pc.Machine;
    m.Kernel.NumberOfProcessors = 8;
    // 16384 MB less 300 MB, or 16084 MB: the total a system reports is usually somewhat below the
    // installed memory.
    m.Kernel.TotalPhysBytes = 16 * kGigabyte - 300 * (1ull << 20);
    // Four cores, each followed by a cache entry, and one package make nine entries. With eight
    // logical processors above, this is two threads per core.
    for (int core = 0; core < 4; ++core) {
        m.Kernel.ProcessorInformation.Entries.push_back(RelationProcessorCore);
        m.Kernel.ProcessorInformation.Entries.push_back(RelationCache);
    }
    m.Kernel.ProcessorInformation.Entries.push_back(RelationProcessorPackage);
    m.Kernel.Wow64 = TRUE;
    // Windows reports 6.2 through GetVersionEx to a program whose manifest does not name a newer
    // system, while the registry below holds the real 10.0. CurrentVersion stays at "6.3" on
    // Windows 10.
    m.Kernel.VersionExMajor = 6;
    m.Kernel.VersionExMinor = 2;
    machine::SetRegistryDword(m, machine::kProcessorKey, "~MHz", 3600);
    machine::SetRegistryString(m, machine::kProcessorKey, "ProcessorNameString", "Intel(R) Core(TM) i7-4790 CPU @ 3.60GHz");
    machine::SetRegistryDword(m, machine::kVersionKey, "CurrentMajorVersionNumber", 10);
    machine::SetRegistryDword(m, machine::kVersionKey, "CurrentMinorVersionNumber", 0);
    machine::SetRegistryString(m, machine::kVersionKey, "CurrentVersion", "6.3");
    m.DDraw.DllPresent = true;
    m.DDraw.Devices.push_back(machine::DirectDrawDevice{true, GUID{0x12345678, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}},
                                                    "Display", "display1", (HMONITOR)0x1});
    // One megabyte short of 2 GB, so the value also fits a signed 32-bit integer.
    m.DDraw.TotalLocalBytes = 2047u << 20;
    return pc;
}

// Turns a PC into one whose NVIDIA driver answers every query with success. Memory is in KB, so 2u
// << 20 means 2 GB. The clocks are the same for every board, and callers change single answers
// afterwards.
void Nvidia(FuzzCase& pc, uint32_t device, uint32_t memoryKB, uint32_t cores, uint32_t busBits, int32_t memoryType,
            const char* name) {
    machine::Machine& m = pc.Machine;
    m.D3D9.VendorId = 0x10DE;
    m.D3D9.DeviceId = device;
    machine::Nvapi& nv = m.NvidiaDriver;
    nv.DllPresent = true;
    nv.GpuCount = {NVAPI_OK, 1};
    nv.FrameBufferKB = {NVAPI_OK, memoryKB};
    nv.CoreCount = {NVAPI_OK, cores};
    nv.BusWidthBits = {NVAPI_OK, busBits};
    nv.MemoryType = {NVAPI_OK, (uint32_t)memoryType};
    nv.NameStatus = NVAPI_OK;
    nv.FullName = name;
    nv.GraphicsClockKHz = 1033000;
    nv.MemoryClockKHz = 6008000;
}

// Sets just these two fields; the answer's status and WritesValue keep their defaults. The command
// is used as an index without a check.
void AnswerGinf(machine::Machine& m, int command, uint32_t value) {
    m.D3D9.Ginf.Commands[command].Answered = true;
    m.D3D9.Ginf.Commands[command].Value = value;
}

// Each name becomes a file name in the corpus, so names must differ or a later seed replaces an
// earlier one.
std::vector<std::pair<std::string, FuzzCase>> BuiltInCases() {
    std::vector<std::pair<std::string, FuzzCase>> cases;

    FuzzCase kepler = Windows10Pc();
    Nvidia(kepler, 0x1187, 2u << 20, 1152, 256, 8, "GeForce GTX 760");
    // The [10de] entry names this board's own device, 1187, while the [legacyNV] entry names a
    // different one. Lines end in CRLF here and in plain LF in the cases below.
    kepler.BoardFile = {true, "[legacyNV]\r\n0fc6=1\r\n[10de]\r\n1187=5\r\n"};
    kepler.MachineFile = {true, "[BV]\r\n8gmax=6\r\n"};
    cases.push_back({"nvidia-kepler-win10", kepler});

    FuzzCase legacy = Windows10Pc();
    Nvidia(legacy, 0x0fc6, 1u << 20, 384, 128, 3, "GeForce GTX 650");
    // Here the [legacyNV] entry is this board's own device, 0fc6.
    legacy.BoardFile = {true, "[legacyNV]\n0fc6=1\n"};
    cases.push_back({"nvidia-legacy", legacy});

    FuzzCase xp = Windows10Pc();
    Nvidia(xp, 0x1201, 2u << 20, 336, 192, 8, "GeForce GTX 560");
    // Starts from an empty registry because the base PC carries CurrentMajorVersionNumber and
    // CurrentMinorVersionNumber, which Windows XP does not have. Setting the new values alone
    // would leave those two in place.
    xp.Machine.Reg = machine::Registry();
    machine::SetRegistryDword(xp.Machine, machine::kProcessorKey, "~MHz", 2400);
    machine::SetRegistryString(xp.Machine, machine::kProcessorKey, "ProcessorNameString", "Intel(R) Core(TM)2 Quad CPU");
    machine::SetRegistryString(xp.Machine, machine::kVersionKey, "CurrentVersion", "5.1");
    xp.Machine.Kernel.VersionExMajor = 5;
    xp.Machine.Kernel.VersionExMinor = 1;
    xp.Machine.Kernel.IsWow64ProcessExported = false;
    // The nine entries of the base PC stay in the list and are still encoded; just the export is
    // gone.
    xp.Machine.Kernel.ProcessorInformation.Exported = false;
    xp.Machine.Kernel.NumberOfProcessors = 4;
    xp.Machine.Kernel.TotalPhysBytes = 2 * kGigabyte;
    cases.push_back({"nvidia-192bit-xp", xp});

    FuzzCase gcn = Windows10Pc();
    gcn.Machine.D3D9.VendorId = 0x1002;
    gcn.Machine.D3D9.DeviceId = 0x6798;
    gcn.Machine.D3D9.Ginf.FormatSupported = true;
    // Commands 0, 1, 3, 4, 5 and 6 are answered. Command 2 is left alone here and answered in the
    // next case.
    AnswerGinf(gcn.Machine, 0, 0x10000);
    AnswerGinf(gcn.Machine, 1, 3072);
    AnswerGinf(gcn.Machine, 3, 32);
    AnswerGinf(gcn.Machine, 4, 384);
    AnswerGinf(gcn.Machine, 5, 1000);
    AnswerGinf(gcn.Machine, 6, 1500);
    machine::SetRegistryString(gcn.Machine, machine::kProcessorKey, "ProcessorNameString", "AMD FX(tm)-8350 Eight-Core Processor");
    // The base PC's 10 is replaced by 0 rather than removed, so the value is still present and the
    // version string says 6.1, Windows 7.
    machine::SetRegistryDword(gcn.Machine, machine::kVersionKey, "CurrentMajorVersionNumber", 0);
    machine::SetRegistryString(gcn.Machine, machine::kVersionKey, "CurrentVersion", "6.1");
    gcn.Machine.Kernel.TotalPhysBytes = 8042ull << 20;
    gcn.MachineFile = {true, "[BV]\n8gmax=4\n"};
    cases.push_back({"amd-gcn-win7", gcn});

    // Copied from the finished case above, so the processor name, the registry version, the memory
    // size and the machine file carry over; just the four answers below differ.
    FuzzCase hbm = gcn;
    AnswerGinf(hbm.Machine, 3, 0);
    AnswerGinf(hbm.Machine, 2, 20);
    AnswerGinf(hbm.Machine, 4, 4096);
    AnswerGinf(hbm.Machine, 6, 500);
    cases.push_back({"amd-simd-hbm", hbm});

    FuzzCase oldAmd = Windows10Pc();
    oldAmd.Machine.D3D9.VendorId = 0x1002;
    oldAmd.Machine.D3D9.DeviceId = 0x9440;
    // No command answer is set up for this board, which leaves 512 MB from DirectDraw as the video
    // memory figure given here.
    oldAmd.Machine.DDraw.TotalLocalBytes = 512u << 20;
    oldAmd.BoardFile = {true, "[1002]\n9440=7\n"};
    cases.push_back({"amd-without-ginf", oldAmd});

    FuzzCase intel = Windows10Pc();
    intel.Machine.D3D9.VendorId = 0x8086;
    intel.Machine.D3D9.DeviceId = 0x0412;
    intel.Machine.Kernel.NumberOfProcessors = 12;
    machine::SetRegistryString(intel.Machine, machine::kProcessorKey, "ProcessorNameString",
                           "AMD Ryzen 5 1600 Six-Core Processor");
    intel.BoardFile = {true, "[8086]\n0412=5\n"};
    cases.push_back({"intel-ryzen", intel});

    FuzzCase unknown = Windows10Pc();
    // Not among the common vendor values, so the seed also exercises the raw form of a coded
    // field.
    unknown.Machine.D3D9.VendorId = 0x1234;
    cases.push_back({"unidentified-board", unknown});

    FuzzCase hostileNv = Windows10Pc();
    Nvidia(hostileNv, 0x13C2, 4u << 20, 1664, 256, 8, "");
    // 64 characters fill an NvAPI short string completely and leave no room for a terminating
    // zero. The count of 65 below is one more than the 64 GPUs NvAPI allows.
    hostileNv.Machine.NvidiaDriver.FullName = std::string(64, 'N');
    hostileNv.Machine.NvidiaDriver.GpuCount.Value = 65;
    hostileNv.Machine.NvidiaDriver.ClockStatus = NVAPI_INCOMPATIBLE_STRUCT_VERSION;
    cases.push_back({"nvidia-hostile-driver", hostileNv});

    FuzzCase hostilePc = Windows10Pc();
    hostilePc.Machine.Kernel.ProcessorInformation.FailError = ERROR_INSUFFICIENT_BUFFER;
    // Both processor values get the wrong type: the clock is an empty string and the name a DWORD
    // of 4096 bytes. That is below the 8192 the format carries, so nothing is cut.
    machine::SetRegistryRaw(hostilePc.Machine, machine::kProcessorKey, "~MHz", REG_SZ, {});
    machine::SetRegistryRaw(hostilePc.Machine, machine::kProcessorKey, "ProcessorNameString", REG_DWORD,
                        std::vector<unsigned char>(4096, 'A'));
    hostilePc.Machine.Kernel.TotalPhysBytes = ~0ull;
    // The explicit length keeps the zero byte inside the section name, where a plain C string
    // would end. The text has 25 characters, so 26 takes in the literal's closing zero as well,
    // and the 3000 letters follow it.
    hostilePc.BoardFile = {true, std::string("[10de\0]\n13c2=99999999999\n", 26) + std::string(3000, 'x')};
    cases.push_back({"hostile-registry-and-files", hostilePc});

    return cases;
}

bool WriteSeed(const std::string& path, const FuzzCase& fuzzCase) {
    std::string bytes = EncodeFuzzCase(fuzzCase);
    FILE* out = fopen(path.c_str(), "wb");
    bool ok = out != nullptr && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered bytes may reach the disk as late as fclose, so its result counts as part of the
    // write.
    if (out != nullptr && fclose(out) != 0) ok = false;
    if (!ok) fprintf(stderr, "%s: cannot write\n", path.c_str());
    return ok;
}

// Drops the directory and the last extension: "a/b.c.ini" gives "b.c".
std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

// Stops at the first failure and leaves the seeds already written. The directory must exist, since
// fopen does not create it.
int WriteSeedCorpus(const std::string& directory, const std::vector<std::string>& profiles) {
    for (const auto& named : BuiltInCases())
        if (!WriteSeed(directory + "/" + named.first, named.second)) return 1;
    for (const std::string& path : profiles) {
        ProfileReading reading = ReadProfile(path);
        if (!reading.Ok) {
            fprintf(stderr, "%s\n", DescribeProfileError(reading.Error).c_str());
            return 1;
        }
        // A profile describes just the machine, so both override files stay absent in its seed.
        FuzzCase fuzzCase;
        fuzzCase.Machine = reading.Machine;
        if (!WriteSeed(directory + "/profile-" + BaseName(path), fuzzCase)) return 1;
    }
    return 0;
}
