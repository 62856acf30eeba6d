// The table of every field of a machine profile, with the words and ranges each takes.
#include "field_table.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "machine.h"

namespace {

enum SectionIndex : size_t { kDirect3D9, kDirectDraw, kNvapi, kGinf, kProcessor, kMemory, kWindows };

const char* const kOkFailWords[] = {"ok", "fail", nullptr};
const char* const kWow64Words[] = {"1", "0", "fail", nullptr};

// GetLogicalProcessorInformation describes one processor group, at most 64 logical processors;
// the simulated NVAPI hands out at most 64 GPU handles.
const FieldType kUpTo64 = {FieldKind::Unsigned, 64, nullptr, false};
const FieldType kPciId = {FieldKind::Unsigned, 0xFFFF, nullptr, true};
const FieldType kDword = {FieldKind::Unsigned, 0xFFFFFFFF, nullptr, false};
const FieldType kHexDword = {FieldKind::Unsigned, 0xFFFFFFFF, nullptr, true};
const FieldType kQword = {FieldKind::Unsigned, UINT64_MAX, nullptr, false};
const FieldType kSignedCode = {FieldKind::Signed, 0, nullptr, false};
const FieldType kOkFail = {FieldKind::Word, 0, kOkFailWords, false};
const FieldType kWow64 = {FieldKind::Word, 0, kWow64Words, false};
const FieldType kText = {FieldKind::Text, 0, nullptr, false};

const uint64_t kFail = 1;  // the index of "fail" among kOkFailWords

HRESULT OkOrFail(const FieldValue* value) { return value->Number == kFail ? E_FAIL : S_OK; }

bool TakeOkOrFail(HRESULT result, FieldValue* value) {
    value->Number = result == S_OK ? 0 : kFail;
    return true;
}

bool TakeNumber(uint64_t number, FieldValue* value) {
    value->Number = number;
    return true;
}

void PutAnswer(machine::NvapiAnswer& answer, const FieldValue* value) {
    if (value == nullptr) return;
    answer.Status = NVAPI_OK;
    answer.Value = (uint32_t)value->Number;
}

bool TakeAnswer(const machine::NvapiAnswer& answer, FieldValue* value) {
    value->Number = answer.Value;
    return answer.Status == NVAPI_OK;
}

template <int Command>
void PutGinfCommand(machine::Machine& machine, const FieldValue* value) {
    machine::GinfAnswer& answer = machine.D3D9.Ginf.Commands[Command];
    answer.Answered = true;
    if (value != nullptr) answer.Value = (uint32_t)value->Number;
    else answer.Status = E_FAIL;
}

template <int Command>
bool TakeGinfCommand(const machine::Machine& machine, FieldValue* value) {
    const machine::GinfAnswer& answer = machine.D3D9.Ginf.Commands[Command];
    value->Number = answer.Value;
    return answer.Answered && answer.Status == S_OK;
}

const machine::RegistryValue* FindRegistryValue(const machine::Machine& machine, const char* key, const char* name, DWORD type) {
    for (const machine::RegistryValue& value : machine.Reg.Values)
        if (value.Type == type && strcasecmp(value.Key.c_str(), key) == 0 && strcasecmp(value.Name.c_str(), name) == 0)
            return &value;
    return nullptr;
}

template <const char* const* Key, const char* Name>
void PutRegistryText(machine::Machine& machine, const FieldValue* value) {
    if (value != nullptr) machine::SetRegistryString(machine, *Key, Name, value->Text);
}

template <const char* const* Key, const char* Name>
bool TakeRegistryText(const machine::Machine& machine, FieldValue* value) {
    const machine::RegistryValue* stored = FindRegistryValue(machine, *Key, Name, REG_SZ);
    if (stored == nullptr) return false;
    value->Text.assign(stored->Data.begin(), stored->Data.end());
    if (!value->Text.empty() && value->Text.back() == '\0') value->Text.pop_back();
    return true;
}

template <const char* const* Key, const char* Name>
void PutRegistryDword(machine::Machine& machine, const FieldValue* value) {
    if (value != nullptr) machine::SetRegistryDword(machine, *Key, Name, (DWORD)value->Number);
}

template <const char* const* Key, const char* Name>
bool TakeRegistryDword(const machine::Machine& machine, FieldValue* value) {
    const machine::RegistryValue* stored = FindRegistryValue(machine, *Key, Name, REG_DWORD);
    if (stored == nullptr || stored->Data.size() != 4) return false;
    const std::vector<unsigned char>& d = stored->Data;
    value->Number = (uint32_t)d[0] | (uint32_t)d[1] << 8 | (uint32_t)d[2] << 16 | (uint32_t)d[3] << 24;
    return true;
}

const char kProcessorNameString[] = "ProcessorNameString";
const char kMhz[] = "~MHz";
const char kCurrentMajorVersionNumber[] = "CurrentMajorVersionNumber";
const char kCurrentMinorVersionNumber[] = "CurrentMinorVersionNumber";
const char kCurrentVersion[] = "CurrentVersion";

void OpenDirect3D9(machine::Machine& machine, bool present) { machine.D3D9.CreateReturnsNull = !present; }

void OpenDirectDraw(machine::Machine& machine, bool present) {
    machine::DirectDraw& ddraw = machine.DDraw;
    ddraw.DllPresent = present;
    if (!present) return;
    machine::DirectDrawDevice device;
    device.Guid = GUID{0x5a1c0de0, 0x0001, 0x0001, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
    device.Description = "Display adapter";
    device.DriverName = "display";
    device.Monitor = machine.D3D9.Monitor;
    ddraw.Devices = {device};
}

void OpenNvapi(machine::Machine& machine, bool present) { machine.NvidiaDriver.DllPresent = present; }

void OpenGinf(machine::Machine& machine, bool present) { machine.D3D9.Ginf.FormatSupported = present; }

}  // namespace

// Without a bound here, a row more or less than the header's count does not compile.
const ProfileSection kProfileSections[] = {
    {"Direct3D9", "Direct3DCreate9 returns NULL (d3d9.dll is still there)", OpenDirect3D9,
     [](const machine::Machine& m) { return !m.D3D9.CreateReturnsNull; }},
    {"DirectDraw", "ddraw.dll cannot be loaded. One device is enumerated, on adapter 0's monitor", OpenDirectDraw,
     [](const machine::Machine& m) { return m.DDraw.DllPresent; }},
    {"NVAPI", "nvapi.dll is missing", OpenNvapi, [](const machine::Machine& m) { return m.NvidiaDriver.DllPresent; }},
    {"GINF", "the driver does not support the GINF format", OpenGinf,
     [](const machine::Machine& m) { return m.D3D9.Ginf.FormatSupported; }},
    {"Processor", nullptr, nullptr, nullptr},
    {"Memory", nullptr, nullptr, nullptr},
    {"Windows", nullptr, nullptr, nullptr},
};

const ProfileField kProfileFields[] = {
    {kDirect3D9, "VendorId", kPciId, "adapter 0's PCI vendor ID", "0", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.D3D9.VendorId = (DWORD)v->Number; },
     [](const machine::Machine& m, FieldValue* v) { return TakeNumber(m.D3D9.VendorId, v); }},
    {kDirect3D9, "DeviceId", kPciId, "adapter 0's PCI device ID", "0", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.D3D9.DeviceId = (DWORD)v->Number; },
     [](const machine::Machine& m, FieldValue* v) { return TakeNumber(m.D3D9.DeviceId, v); }},
    {kDirect3D9, "CreateDevice", kOkFail, "CreateDevice's result", "ok", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.D3D9.CreateDeviceResult = OkOrFail(v); },
     [](const machine::Machine& m, FieldValue* v) { return TakeOkOrFail(m.D3D9.CreateDeviceResult, v); }},
    {kDirect3D9, "Identifier", kOkFail, "the adapter identifier query", "ok", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.D3D9.IdentifierResult = OkOrFail(v); },
     [](const machine::Machine& m, FieldValue* v) { return TakeOkOrFail(m.D3D9.IdentifierResult, v); }},

    {kDirectDraw, "LocalVideoMemoryBytes", kDword, "total local video memory", nullptr, "GetAvailableVidMem fails",
     [](machine::Machine& m, const FieldValue* v) {
         if (v == nullptr) {
             m.DDraw.VidMemResult = E_FAIL;
             return;
         }
         m.DDraw.TotalLocalBytes = m.DDraw.FreeLocalBytes = (DWORD)v->Number;
     },
     [](const machine::Machine& m, FieldValue* v) { return TakeNumber(m.DDraw.TotalLocalBytes, v) && m.DDraw.VidMemResult == S_OK; }},
    {kDirectDraw, "Create", kOkFail, "DirectDrawCreate's result", "ok", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.DDraw.CreateResult = OkOrFail(v); },
     [](const machine::Machine& m, FieldValue* v) { return TakeOkOrFail(m.DDraw.CreateResult, v); }},

    {kNvapi, "InitializeStatus", kSignedCode, "NvAPI_Initialize's status", "0", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.NvidiaDriver.InitializeStatus = (NvAPI_Status)(uint32_t)v->Number; },
     [](const machine::Machine& m, FieldValue* v) { return TakeNumber((uint32_t)m.NvidiaDriver.InitializeStatus, v); }},
    {kNvapi, "GpuCount", kUpTo64, "physical GPUs enumerated", "1", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.NvidiaDriver.GpuCount = {NVAPI_OK, (uint32_t)v->Number}; },
     [](const machine::Machine& m, FieldValue* v) { return TakeNumber(m.NvidiaDriver.GpuCount.Value, v); }},
    {kNvapi, "GpuCoreCount", kDword, "the core count query's answer", nullptr, "that query fails",
     [](machine::Machine& m, const FieldValue* v) { PutAnswer(m.NvidiaDriver.CoreCount, v); },
     [](const machine::Machine& m, FieldValue* v) { return TakeAnswer(m.NvidiaDriver.CoreCount, v); }},
    {kNvapi, "PhysicalFrameBufferKB", kDword, "the frame buffer query's answer", nullptr, "that query fails",
     [](machine::Machine& m, const FieldValue* v) { PutAnswer(m.NvidiaDriver.FrameBufferKB, v); },
     [](const machine::Machine& m, FieldValue* v) { return TakeAnswer(m.NvidiaDriver.FrameBufferKB, v); }},
    {kNvapi, "BusWidthBits", kDword, "the bus width query's answer", nullptr, "that query fails",
     [](machine::Machine& m, const FieldValue* v) { PutAnswer(m.NvidiaDriver.BusWidthBits, v); },
     [](const machine::Machine& m, FieldValue* v) { return TakeAnswer(m.NvidiaDriver.BusWidthBits, v); }},
    {kNvapi, "MemoryType", kSignedCode, "the memory type query's answer", nullptr, "that query fails",
     [](machine::Machine& m, const FieldValue* v) { PutAnswer(m.NvidiaDriver.MemoryType, v); },
     [](const machine::Machine& m, FieldValue* v) { return TakeAnswer(m.NvidiaDriver.MemoryType, v); }},
    {kNvapi, "FullName", kText, "the full name query's answer", nullptr, "that query fails",
     [](machine::Machine& m, const FieldValue* v) {
         if (v == nullptr) return;
         m.NvidiaDriver.NameStatus = NVAPI_OK;
         m.NvidiaDriver.FullName = v->Text;
     },
     [](const machine::Machine& m, FieldValue* v) {
         v->Text = m.NvidiaDriver.FullName;
         return m.NvidiaDriver.NameStatus == NVAPI_OK;
     }},
    {kNvapi, "GraphicsClockKHz", kDword, "clock domain 0", "0", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.NvidiaDriver.GraphicsClockKHz = (uint32_t)v->Number; },
     [](const machine::Machine& m, FieldValue* v) { return TakeNumber(m.NvidiaDriver.GraphicsClockKHz, v); }},
    {kNvapi, "MemoryClockKHz", kDword, "clock domain 4", "0", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.NvidiaDriver.MemoryClockKHz = (uint32_t)v->Number; },
     [](const machine::Machine& m, FieldValue* v) { return TakeNumber(m.NvidiaDriver.MemoryClockKHz, v); }},
    {kNvapi, "ClockStatus", kSignedCode, "the clock query's status; not 0 leaves the structure untouched", "0",
     nullptr, [](machine::Machine& m, const FieldValue* v) { m.NvidiaDriver.ClockStatus = (NvAPI_Status)(uint32_t)v->Number; },
     [](const machine::Machine& m, FieldValue* v) { return TakeNumber((uint32_t)m.NvidiaDriver.ClockStatus, v); }},

    {kGinf, "Version", kHexDword, "the answer to command 0", "0x10000", nullptr,
     [](machine::Machine& m, const FieldValue* v) {
         m.D3D9.Ginf.Commands[0] = machine::GinfAnswer{true, S_OK, (uint32_t)v->Number, true};
     },
     TakeGinfCommand<0>},
    {kGinf, "MemoryMB", kDword, "the answer to command 1", nullptr, "that command fails (E_FAIL)",
     PutGinfCommand<1>, TakeGinfCommand<1>},
    {kGinf, "SimdGroups", kDword, "the answer to command 2", nullptr, "that command fails (E_FAIL)",
     PutGinfCommand<2>, TakeGinfCommand<2>},
    {kGinf, "ComputeUnits", kDword, "the answer to command 3", nullptr, "that command fails (E_FAIL)",
     PutGinfCommand<3>, TakeGinfCommand<3>},
    {kGinf, "BusWidthBits", kDword, "the answer to command 4", nullptr, "that command fails (E_FAIL)",
     PutGinfCommand<4>, TakeGinfCommand<4>},
    {kGinf, "CoreClockMHz", kDword, "the answer to command 5", nullptr, "that command fails (E_FAIL)",
     PutGinfCommand<5>, TakeGinfCommand<5>},
    {kGinf, "MemoryClockMHz", kDword, "the answer to command 6", nullptr, "that command fails (E_FAIL)",
     PutGinfCommand<6>, TakeGinfCommand<6>},
    {kGinf, "Surface", kOkFail, "creating the GINF surface", "ok", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.D3D9.Ginf.SurfaceResult = OkOrFail(v); },
     [](const machine::Machine& m, FieldValue* v) { return TakeOkOrFail(m.D3D9.Ginf.SurfaceResult, v); }},

    {kProcessor, "NameString", kText, "the registry's ProcessorNameString", nullptr, "value missing",
     PutRegistryText<&machine::kProcessorKey, kProcessorNameString>,
     TakeRegistryText<&machine::kProcessorKey, kProcessorNameString>},
    {kProcessor, "MHz", kDword, "the registry's ~MHz", nullptr, "value missing",
     PutRegistryDword<&machine::kProcessorKey, kMhz>, TakeRegistryDword<&machine::kProcessorKey, kMhz>},
    {kProcessor, "LogicalProcessors", kDword, "dwNumberOfProcessors", "1", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.Kernel.NumberOfProcessors = (DWORD)v->Number; },
     [](const machine::Machine& m, FieldValue* v) { return TakeNumber(m.Kernel.NumberOfProcessors, v); }},
    {kProcessor, "Cores", kUpTo64, "processor-core entries (one processor group)", nullptr,
     "GetLogicalProcessorInformation not exported",
     [](machine::Machine& m, const FieldValue* v) {
         m.Kernel.ProcessorInformation.Exported = v != nullptr;
         m.Kernel.ProcessorInformation.Entries.assign(v != nullptr ? (size_t)v->Number : 0, RelationProcessorCore);
     },
     [](const machine::Machine& m, FieldValue* v) {
         v->Number = 0;
         for (LOGICAL_PROCESSOR_RELATIONSHIP entry : m.Kernel.ProcessorInformation.Entries)
             if (entry == RelationProcessorCore) ++v->Number;
         return m.Kernel.ProcessorInformation.Exported;
     }},

    {kMemory, "TotalPhysBytes", kQword, "ullTotalPhys", "0", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.Kernel.TotalPhysBytes = (DWORDLONG)v->Number; },
     [](const machine::Machine& m, FieldValue* v) { return TakeNumber(m.Kernel.TotalPhysBytes, v); }},

    {kWindows, "CurrentMajorVersionNumber", kDword, "the registry value (DWORD)", nullptr, "value missing",
     PutRegistryDword<&machine::kVersionKey, kCurrentMajorVersionNumber>,
     TakeRegistryDword<&machine::kVersionKey, kCurrentMajorVersionNumber>},
    {kWindows, "CurrentMinorVersionNumber", kDword, "the registry value (DWORD)", nullptr, "value missing",
     PutRegistryDword<&machine::kVersionKey, kCurrentMinorVersionNumber>,
     TakeRegistryDword<&machine::kVersionKey, kCurrentMinorVersionNumber>},
    {kWindows, "CurrentVersion", kText, "the registry value", nullptr, "value missing",
     PutRegistryText<&machine::kVersionKey, kCurrentVersion>, TakeRegistryText<&machine::kVersionKey, kCurrentVersion>},
    {kWindows, "VersionExMajor", kDword, "GetVersionExA's dwMajorVersion", "6", nullptr,
     [](machine::Machine& m, const FieldValue* v) { m.Kernel.VersionExMajor = (DWORD)v->Number; },
     [](const machine::Machine& m, FieldValue* v) { return TakeNumber(m.Kernel.VersionExMajor, v); }},
    {kWindows, "Wow64", kWow64, "IsWow64Process's answer; fail: the call returns FALSE", nullptr,
     "IsWow64Process not exported",
     [](machine::Machine& m, const FieldValue* v) {
         m.Kernel.IsWow64ProcessExported = v != nullptr;
         m.Kernel.IsWow64ProcessResult = v != nullptr && v->Number == 2 ? FALSE : TRUE;
         m.Kernel.Wow64 = v != nullptr && v->Number == 0 ? TRUE : FALSE;
     },
     [](const machine::Machine& m, FieldValue* v) {
         v->Number = m.Kernel.IsWow64ProcessResult == FALSE ? 2 : m.Kernel.Wow64 ? 0 : 1;
         return m.Kernel.IsWow64ProcessExported;
     }},
};

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// Every line of a population looks up some thirty names: the lengths first, then the name
// as documented, which is how nearly every profile writes it.
inline bool SameName(const char* documented, size_t documentedLength, const char* name, size_t length) {
    if (length == 0 || length != documentedLength) return false;
    if (memcmp(documented, name, length) == 0) return true;
    for (size_t i = 0; i < length; ++i)
        if (AsciiLower(documented[i]) != AsciiLower(name[i])) return false;
    return true;
}

std::string Hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIX64, value);
    return text;
}

}  // namespace

int FindProfileSection(const char* name, size_t length) {
    static const struct Lengths {
        size_t Of[kProfileSectionCount];
        Lengths() {
            for (size_t i = 0; i < kProfileSectionCount; ++i) Of[i] = strlen(kProfileSections[i].Name);
        }
    } lengths;
    for (size_t i = 0; i < kProfileSectionCount; ++i)
        if (SameName(kProfileSections[i].Name, lengths.Of[i], name, length)) return (int)i;
    return -1;
}

int FindProfileField(size_t section, const char* name, size_t length) {
    // The rows are grouped by section, so a section's keys are one run of them.
    static const struct Runs {
        size_t First[kProfileSectionCount + 1] = {};
        size_t KeyLength[kProfileFieldCount] = {};
        Runs() {
            for (size_t s = 0, f = 0; s <= kProfileSectionCount; ++s) {
                while (f < kProfileFieldCount && kProfileFields[f].Section < s) ++f;
                First[s] = f;
            }
            for (size_t f = 0; f < kProfileFieldCount; ++f) KeyLength[f] = strlen(kProfileFields[f].Key);
        }
    } runs;
    for (size_t i = runs.First[section]; i < runs.First[section + 1]; ++i)
        if (SameName(kProfileFields[i].Key, runs.KeyLength[i], name, length)) return (int)i;
    return -1;
}

std::string DescribeFieldRange(const FieldType& type) {
    switch (type.Kind) {
    case FieldKind::Unsigned:
        return "0 to " + (type.Max >= 0xFFFF ? Hex(type.Max) : std::to_string(type.Max));
    case FieldKind::Signed:
        return "-2147483648 to 2147483647";
    case FieldKind::Word: {
        std::string words;
        for (size_t i = 0; type.Words[i] != nullptr; ++i)
            words += std::string(i == 0 ? "" : type.Words[i + 1] == nullptr ? " or " : ", ") + type.Words[i];
        return words;
    }
    case FieldKind::Text:
        return "text";
    }
    return "";
}
