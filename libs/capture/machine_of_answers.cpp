// The one place where the probes' answers become the fields of a machine profile. The
// machine is built by the profile reader's own BuildMachine, so that it is a machine a
// profile describes and the profile writers can write it.
#include <string.h>

#include <algorithm>
#include <string>

#include "capture.h"
#include "value_text.h"
#include "pc_values.h"

namespace {

// Turns the probes' raw answers into the field values of a machine profile. MachineOfAnswers
// passes one Profile through the Describe functions; each writes what its probe learned under
// section and key names, and Profile marks those sections and fields as given. A question that got
// no usable answer is mostly left unmarked instead of written as zero, so that the two stay
// distinct. BuildMachine reads the collected values last.
const uint32_t kGinfVersionRefused = 0;  // any version but 0x10000 is refused as a failing request is
// GetLogicalProcessorInformation describes one processor group of at most 64 processors.
const uint16_t kMostCoresInOneGroup = 64;

struct Profile {
    ProfileValues Values;

    // Marks a section as given whether or not a field follows. The index is used unchecked, so the
    // name must be one that FindProfileSection knows.
    void Open(const char* section) { Values.SectionGiven[SectionIndex(section)] = true; }

    // A key the profile does not have is dropped silently, here and in Text and Word.
    void Number(const char* section, const char* key, uint64_t number) {
        FieldValue* value = Field(section, key);
        if (value != nullptr) value->Number = number;
    }
    // A signed code keeps its 32-bit pattern, as the readers store it.
    void Code(const char* section, const char* key, int32_t code) { Number(section, key, (uint32_t)code); }
    // The bytes are stored as they come, without conversion to another encoding.
    void Text(const char* section, const char* key, const std::string& gbk) {
        FieldValue* value = Field(section, key);
        if (value != nullptr) value->Text = gbk;
    }
    // The word goes through ReadFieldValue with the field's own type, so "ok" or "fail" is stored
    // as the reader would store it. Field has already ruled out a negative index when
    // kProfileFields is indexed. The result and the message in `what` are not looked at, so
    // callers must pass words the type accepts.
    void Word(const char* section, const char* key, const char* word) {
        FieldValue* value = Field(section, key);
        std::string what;
        if (value != nullptr) ReadFieldValue(kProfileFields[FieldIndex(section, key)].Type, word, value, &what);
    }

    static int SectionIndex(const char* section) { return FindProfileSection(section, strlen(section)); }
    // The section is part of the search because keys repeat: BusWidthBits stands in both NVAPI and
    // GINF.
    static int FieldIndex(const char* section, const char* key) {
        return FindProfileField((size_t)SectionIndex(section), key, strlen(key));
    }
    // Looking a field up also marks it and its section as given, so call this only when a value is
    // about to be written. An unknown key gives null and marks nothing.
    FieldValue* Field(const char* section, const char* key) {
        int field = FieldIndex(section, key);
        if (field < 0) return nullptr;
        Values.FieldGiven[field] = true;
        Values.SectionGiven[kProfileFields[field].Section] = true;
        return &Values.Fields[field];
    }
};

// The text up to its terminator, or the whole field when it has none.
std::string TextOf(const char* bytes, size_t size) {
    // The search stops at `size`, so a full field without a terminator is not read past its end:
    // of four bytes, "AB", 0, "C" gives "AB", and "ABCD" gives all four.
    const void* end = memchr(bytes, 0, size);
    return std::string(bytes, end != nullptr ? (size_t)(static_cast<const char*>(end) - bytes) : size);
}

// The probe reads these answers whatever the status: a value left by a failing query counts.
bool Answered(NvAPI_Status status, uint64_t value) { return status == NVAPI_OK || value != 0; }

void DescribeDirect3D(const PcAnswers& answers, Profile& profile) {
    const AdapterIdentifierAnswer& identifier = answers.Identifier;
    if (!identifier.Direct3DCreated) return;
    profile.Open("Direct3D9");
    profile.Number("Direct3D9", "VendorId", identifier.VendorId);
    profile.Number("Direct3D9", "DeviceId", identifier.DeviceId);
    // A failed query still counts as answered when it left either number non-zero; only a failure
    // with both at 0 becomes "fail".
    bool answered = SUCCEEDED(identifier.IdentifierResult) || identifier.VendorId != 0 || identifier.DeviceId != 0;
    profile.Word("Direct3D9", "Identifier", answered ? "ok" : "fail");
    // Whether a device can be created is known from the GINF opening alone. Every outcome other
    // than DeviceRefused is described as "ok".
    profile.Word("Direct3D9", "CreateDevice", answers.Ginf.Opening == GinfOpening::DeviceRefused ? "fail" : "ok");
}

void DescribeDirectDraw(const AdapterVideoMemory& memory, Profile& profile) {
    const DirectDrawMeasurement& directDraw = memory.DirectDraw;
    if (!memory.Direct3DCreated || !directDraw.LibraryLoaded) return;
    profile.Open("DirectDraw");
    profile.Word("DirectDraw", "Create", directDraw.Created ? "ok" : "fail");
    // Without a measurement the size is left out, so that it does not read as 0 bytes.
    if (directDraw.Measured) profile.Number("DirectDraw", "LocalVideoMemoryBytes", directDraw.TotalBytes);
}

void DescribeNvidia(const NvidiaAnswers& nvidia, Profile& profile) {
    if (!nvidia.DriverFound) return;
    profile.Open("NVAPI");
    profile.Code("NVAPI", "InitializeStatus", nvidia.InitializeStatus);
    // After a failed initialisation the status is all that is described.
    if (nvidia.InitializeStatus != NVAPI_OK) return;
    // The count is capped at the number of boards NVAPI can enumerate. The explicit type lets
    // std::min compare the count with the macro's constant.
    profile.Number("NVAPI", "GpuCount", std::min<uint32_t>(nvidia.GpuCount, NVAPI_MAX_PHYSICAL_GPUS));
    // A count of 0 is written when the status is NVAPI_OK and left out when the query failed; the
    // next three queries follow the same rule.
    if (Answered(nvidia.CoreCountStatus, nvidia.CoreCount))
        profile.Number("NVAPI", "GpuCoreCount", nvidia.CoreCount);
    if (Answered(nvidia.FrameBufferStatus, nvidia.FrameBufferKB))
        profile.Number("NVAPI", "PhysicalFrameBufferKB", nvidia.FrameBufferKB);
    if (Answered(nvidia.BusWidthStatus, nvidia.BusWidthBits))
        profile.Number("NVAPI", "BusWidthBits", nvidia.BusWidthBits);
    if (Answered(nvidia.MemoryTypeStatus, (uint32_t)nvidia.MemoryType))
        profile.Code("NVAPI", "MemoryType", nvidia.MemoryType);
    // The name's length serves as its value in Answered: a failed query that left some text keeps
    // it, while one that left an empty name gives no FullName.
    std::string name = TextOf(nvidia.FullName, sizeof nvidia.FullName);
    if (Answered(nvidia.FullNameStatus, name.size())) profile.Text("NVAPI", "FullName", name);
    // Both clocks are written whatever the status, which goes beside them as ClockStatus.
    profile.Number("NVAPI", "GraphicsClockKHz", nvidia.Clocks.domain[NVAPI_GPU_PUBLIC_CLOCK_GRAPHICS].FrequencyKHz);
    profile.Number("NVAPI", "MemoryClockKHz", nvidia.Clocks.domain[NVAPI_GPU_PUBLIC_CLOCK_MEMORY].FrequencyKHz);
    profile.Code("NVAPI", "ClockStatus", nvidia.ClockStatus);
}

void DescribeGinf(const GinfAnswers& ginf, Profile& profile) {
    // Any other outcome leaves the section out; a refused device already shows as CreateDevice in
    // Direct3D9.
    if (ginf.Opening != GinfOpening::Opened && ginf.Opening != GinfOpening::SurfaceRefused) return;
    profile.Open("GINF");
    if (ginf.Opening == GinfOpening::SurfaceRefused) {
        profile.Word("GINF", "Surface", "fail");
        return;
    }
    // Unlike the answers below, the version is written even when its request failed, as
    // kGinfVersionRefused.
    profile.Number("GINF", "Version", SUCCEEDED(ginf.Status[GinfVersion]) ? ginf.Answer[GinfVersion] : kGinfVersionRefused);
    static const struct {
        GinfCommand Command;
        const char* Key;
    } kAnswers[] = {
        {GinfMemorySize, "MemoryMB"},     {GinfSimdCount, "SimdGroups"},    {GinfComputeUnitCount, "ComputeUnits"},
        {GinfBusWidth, "BusWidthBits"},   {GinfCoreClock, "CoreClockMHz"}, {GinfMemoryClock, "MemoryClockMHz"},
    };
    // A failed command leaves its key out, while a successful answer of 0 is written as 0.
    for (const auto& answer : kAnswers)
        if (SUCCEEDED(ginf.Status[answer.Command])) profile.Number("GINF", answer.Key, ginf.Answer[answer.Command]);
}

void DescribeProcessorAndMemory(const ProcessorAnswers& processor, Profile& profile) {
    if (processor.NameFound) profile.Text("Processor", "NameString", TextOf(processor.Name, sizeof processor.Name));
    if (processor.MhzFound) profile.Number("Processor", "MHz", processor.Mhz);
    profile.Number("Processor", "LogicalProcessors", processor.NumberOfProcessors);
    // A count of 80 is written as 64. Both arguments of std::min must have the same type, which is
    // why the limit is a uint16_t.
    if (processor.Cores.Exported)
        profile.Number("Processor", "Cores", std::min(processor.Cores.Count, kMostCoresInOneGroup));
    profile.Number("Memory", "TotalPhysBytes", processor.TotalPhysBytes);
}

void DescribeWindows(const PcAnswers& answers, Profile& profile) {
    const WindowsVersionValues& version = answers.Version;
    if (version.MajorFound) profile.Number("Windows", "CurrentMajorVersionNumber", version.Major);
    if (version.MinorFound) profile.Number("Windows", "CurrentMinorVersionNumber", version.Minor);
    // The text is bounded by the length that was read, not by the size of the buffer.
    if (version.TextFound)
        profile.Text("Windows", "CurrentVersion",
                     TextOf(reinterpret_cast<const char*>(version.Text), version.TextLength));
    profile.Number("Windows", "VersionExMajor", answers.VersionExMajor);
    const Wow64Answer& wow64 = answers.Wow64;
    // Four cases: no key when the function is not exported, "fail" when the call failed, otherwise
    // "1" or "0". The flag is looked at only after a successful call.
    if (wow64.Exported) profile.Word("Windows", "Wow64", !wow64.CallSucceeded ? "fail" : wow64.Wow64 ? "1" : "0");
}

}  // namespace

// The Describe functions write to different sections, so their order does not matter, but all must
// run before BuildMachine. Direct3D and Windows get the whole of `answers` because they draw on
// more than one probe's part of it.
machine::Machine MachineOfAnswers(const PcAnswers& answers) {
    Profile profile;
    DescribeDirect3D(answers, profile);
    DescribeDirectDraw(answers.VideoMemory, profile);
    DescribeNvidia(answers.Nvidia, profile);
    DescribeGinf(answers.Ginf, profile);
    DescribeProcessorAndMemory(answers.Processor, profile);
    DescribeWindows(answers, profile);
    return BuildMachine(profile.Values);
}
