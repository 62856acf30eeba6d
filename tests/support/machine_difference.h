// Which part of two simulated PCs differs, for tests that expect two readings to give the
// same PC: every member of machine::Machine is compared, so that a field a writer forgets or a
// reader puts in the wrong place shows by name.
#pragma once

#include <cstring>
#include <string>

#include "machine.h"

namespace machine_difference {

// Compares two simulated PCs part by part and gives the dotted path of the first member that
// differs, or an empty string when none does. MachineDifference calls one Of overload for each
// part; the parts that hold answers pass them on to the small answer overloads together with a
// path prefix. The macro carries the control flow: on a mismatch it returns from the function it
// stands in, so the order of the lines decides which difference is reported. Its name argument is
// evaluated only on a mismatch. Both operands need a working ==.
#define VORN_SAME(a, b, name) \
    if (!((a) == (b))) return name

// The caller passes the path so far, because this type occurs in several slots: with
// "D3D9.Ginf.Commands[3]" a differing Status gives "D3D9.Ginf.Commands[3].Status".
inline std::string Of(const machine::GinfAnswer& a, const machine::GinfAnswer& b, const std::string& name) {
    VORN_SAME(a.Answered, b.Answered, name + ".Answered");
    VORN_SAME(a.Status, b.Status, name + ".Status");
    VORN_SAME(a.Value, b.Value, name + ".Value");
    VORN_SAME(a.WritesValue, b.WritesValue, name + ".WritesValue");
    return "";
}

// Takes a prefix like the overload above; "Nvapi.CoreCount" with differing values gives
// "Nvapi.CoreCount.Value".
inline std::string Of(const machine::NvapiAnswer& a, const machine::NvapiAnswer& b, const std::string& name) {
    VORN_SAME(a.Status, b.Status, name + ".Status");
    VORN_SAME(a.Value, b.Value, name + ".Value");
    return "";
}

inline std::string Of(const machine::Kernel32& a, const machine::Kernel32& b) {
    VORN_SAME(a.NumberOfProcessors, b.NumberOfProcessors, "Kernel.NumberOfProcessors");
    VORN_SAME(a.MemoryStatusResult, b.MemoryStatusResult, "Kernel.MemoryStatusResult");
    VORN_SAME(a.TotalPhysBytes, b.TotalPhysBytes, "Kernel.TotalPhysBytes");
    // Each name needs its own &, or the second one would be a copy of the member.
    const machine::LogicalProcessorInformation &pa = a.ProcessorInformation, &pb = b.ProcessorInformation;
    VORN_SAME(pa.Exported, pb.Exported, "Kernel.ProcessorInformation.Exported");
    VORN_SAME(pa.Entries, pb.Entries, "Kernel.ProcessorInformation.Entries");
    VORN_SAME(pa.FailError, pb.FailError, "Kernel.ProcessorInformation.FailError");
    VORN_SAME(pa.GrowTimes, pb.GrowTimes, "Kernel.ProcessorInformation.GrowTimes");
    VORN_SAME(pa.ExtraBytes, pb.ExtraBytes, "Kernel.ProcessorInformation.ExtraBytes");
    VORN_SAME(a.IsWow64ProcessExported, b.IsWow64ProcessExported, "Kernel.IsWow64ProcessExported");
    VORN_SAME(a.IsWow64ProcessResult, b.IsWow64ProcessResult, "Kernel.IsWow64ProcessResult");
    VORN_SAME(a.Wow64, b.Wow64, "Kernel.Wow64");
    VORN_SAME(a.SseAvailable, b.SseAvailable, "Kernel.SseAvailable");
    VORN_SAME(a.VersionExResult, b.VersionExResult, "Kernel.VersionExResult");
    VORN_SAME(a.VersionExMajor, b.VersionExMajor, "Kernel.VersionExMajor");
    VORN_SAME(a.VersionExMinor, b.VersionExMinor, "Kernel.VersionExMinor");
    VORN_SAME(a.SupportsSearchSystem32, b.SupportsSearchSystem32, "Kernel.SupportsSearchSystem32");
    VORN_SAME(a.SystemDirectory, b.SystemDirectory, "Kernel.SystemDirectory");
    return "";
}

// Values are paired by position, so the same values stored in another order count as a difference.
inline std::string Of(const machine::Registry& a, const machine::Registry& b) {
    // Has to come before the loop, which runs to a's size and indexes b with it: a shorter b would
    // be read past its end, and extra values in a longer b would go unnoticed.
    VORN_SAME(a.Values.size(), b.Values.size(), "Reg.Values.size()");
    for (size_t i = 0; i < a.Values.size(); ++i) {
        const machine::RegistryValue &va = a.Values[i], &vb = b.Values[i];
        // The label carries the index and a's value name, so that a long list can be searched by
        // either. When the names themselves differ, it still shows a's.
        std::string name = "Reg.Values[" + std::to_string(i) + "] (" + va.Name + ")";
        VORN_SAME(va.Key, vb.Key, name + ".Key");
        VORN_SAME(va.Name, vb.Name, name + ".Name");
        VORN_SAME(va.Type, vb.Type, name + ".Type");
        VORN_SAME(va.Data, vb.Data, name + ".Data");
    }
    // The keys are compared as a whole, so the result does not say which key differs.
    VORN_SAME(a.Keys, b.Keys, "Reg.Keys");
    return "";
}

inline std::string Of(const machine::Direct3D9& a, const machine::Direct3D9& b) {
    VORN_SAME(a.DllPresent, b.DllPresent, "D3D9.DllPresent");
    VORN_SAME(a.CreateReturnsNull, b.CreateReturnsNull, "D3D9.CreateReturnsNull");
    VORN_SAME(a.IdentifierResult, b.IdentifierResult, "D3D9.IdentifierResult");
    VORN_SAME(a.VendorId, b.VendorId, "D3D9.VendorId");
    VORN_SAME(a.DeviceId, b.DeviceId, "D3D9.DeviceId");
    VORN_SAME(a.Monitor, b.Monitor, "D3D9.Monitor");
    VORN_SAME(a.CreateDeviceResult, b.CreateDeviceResult, "D3D9.CreateDeviceResult");
    VORN_SAME(a.CreateDeviceGivesNull, b.CreateDeviceGivesNull, "D3D9.CreateDeviceGivesNull");
    VORN_SAME(a.DriverSetsFlushToZero, b.DriverSetsFlushToZero, "D3D9.DriverSetsFlushToZero");
    const machine::GinfDriver &ga = a.Ginf, &gb = b.Ginf;
    VORN_SAME(ga.FormatSupported, gb.FormatSupported, "D3D9.Ginf.FormatSupported");
    VORN_SAME(ga.SurfaceResult, gb.SurfaceResult, "D3D9.Ginf.SurfaceResult");
    VORN_SAME(ga.SurfaceGivesNull, gb.SurfaceGivesNull, "D3D9.Ginf.SurfaceGivesNull");
    VORN_SAME(ga.LockResult, gb.LockResult, "D3D9.Ginf.LockResult");
    VORN_SAME(ga.LockGivesNullBits, gb.LockGivesNullBits, "D3D9.Ginf.LockGivesNullBits");
    // The bound is a literal and has to follow the size of Commands: indexes 0 to 6 are compared,
    // and an element added after them would be skipped without notice.
    for (int command = 0; command < 7; ++command) {
        std::string difference =
            Of(ga.Commands[command], gb.Commands[command], "D3D9.Ginf.Commands[" + std::to_string(command) + "]");
        // The nested call already gives the full path, so it is passed up as it is; an empty
        // string means this command matches and the loop goes on.
        if (!difference.empty()) return difference;
    }
    return "";
}

inline std::string Of(const machine::Nvapi& a, const machine::Nvapi& b) {
    VORN_SAME(a.DllPresent, b.DllPresent, "Nvapi.DllPresent");
    VORN_SAME(a.QueryInterfaceExported, b.QueryInterfaceExported, "Nvapi.QueryInterfaceExported");
    VORN_SAME(a.MissingInterfaces, b.MissingInterfaces, "Nvapi.MissingInterfaces");
    VORN_SAME(a.InitializeStatus, b.InitializeStatus, "Nvapi.InitializeStatus");
    VORN_SAME(a.UnloadKnown, b.UnloadKnown, "Nvapi.UnloadKnown");
    // Holds pointers into a and b, so no answer is copied; they are used only within this call.
    struct Answer {
        const char* Name;
        const machine::NvapiAnswer *A, *B;
    };
    // Each row must name the same member three times, in the label and on both sides. The row
    // order is the order of reporting.
    const Answer answers[] = {{"Nvapi.GpuCount", &a.GpuCount, &b.GpuCount},
                              {"Nvapi.FrameBufferKB", &a.FrameBufferKB, &b.FrameBufferKB},
                              {"Nvapi.CoreCount", &a.CoreCount, &b.CoreCount},
                              {"Nvapi.BusWidthBits", &a.BusWidthBits, &b.BusWidthBits},
                              {"Nvapi.MemoryType", &a.MemoryType, &b.MemoryType}};
    for (const Answer& answer : answers) {
        std::string difference = Of(*answer.A, *answer.B, answer.Name);
        if (!difference.empty()) return difference;
    }
    VORN_SAME(a.NameStatus, b.NameStatus, "Nvapi.NameStatus");
    VORN_SAME(a.FullName, b.FullName, "Nvapi.FullName");
    VORN_SAME(a.ClockStatus, b.ClockStatus, "Nvapi.ClockStatus");
    VORN_SAME(a.GraphicsClockKHz, b.GraphicsClockKHz, "Nvapi.GraphicsClockKHz");
    VORN_SAME(a.MemoryClockKHz, b.MemoryClockKHz, "Nvapi.MemoryClockKHz");
    // These members are compared directly with ==, not through the answer overload, so their paths
    // end at the member, without .Status or .Value.
    const machine::NvapiOtherGpu &oa = a.OtherGpus, &ob = b.OtherGpus;
    VORN_SAME(oa.FrameBufferKB, ob.FrameBufferKB, "Nvapi.OtherGpus.FrameBufferKB");
    VORN_SAME(oa.CoreCount, ob.CoreCount, "Nvapi.OtherGpus.CoreCount");
    VORN_SAME(oa.BusWidthBits, ob.BusWidthBits, "Nvapi.OtherGpus.BusWidthBits");
    VORN_SAME(oa.MemoryType, ob.MemoryType, "Nvapi.OtherGpus.MemoryType");
    VORN_SAME(oa.FullName, ob.FullName, "Nvapi.OtherGpus.FullName");
    VORN_SAME(oa.GraphicsClockKHz, ob.GraphicsClockKHz, "Nvapi.OtherGpus.GraphicsClockKHz");
    VORN_SAME(oa.MemoryClockKHz, ob.MemoryClockKHz, "Nvapi.OtherGpus.MemoryClockKHz");
    return "";
}

inline std::string Of(const machine::DirectDraw& a, const machine::DirectDraw& b) {
    VORN_SAME(a.DllPresent, b.DllPresent, "DDraw.DllPresent");
    VORN_SAME(a.EnumerateExExported, b.EnumerateExExported, "DDraw.EnumerateExExported");
    VORN_SAME(a.CreateExported, b.CreateExported, "DDraw.CreateExported");
    // Guards the indexing of b.Devices below, as the size check for the registry values does.
    VORN_SAME(a.Devices.size(), b.Devices.size(), "DDraw.Devices.size()");
    for (size_t i = 0; i < a.Devices.size(); ++i) {
        const machine::DirectDrawDevice &da = a.Devices[i], &db = b.Devices[i];
        // The labels in this loop leave the brackets empty, so the result names the member but not
        // the device's index.
        VORN_SAME(da.HasGuid, db.HasGuid, "DDraw.Devices[].HasGuid");
        // The bytes are compared, and memcmp's 0 for equal is what the macro checks against. This
        // also happens when HasGuid is false on both sides, so leftover bytes in an unused Guid
        // count as a difference.
        VORN_SAME(std::memcmp(&da.Guid, &db.Guid, sizeof da.Guid), 0, "DDraw.Devices[].Guid");
        VORN_SAME(da.Description, db.Description, "DDraw.Devices[].Description");
        VORN_SAME(da.DriverName, db.DriverName, "DDraw.Devices[].DriverName");
        VORN_SAME(da.Monitor, db.Monitor, "DDraw.Devices[].Monitor");
    }
    VORN_SAME(a.CreateResult, b.CreateResult, "DDraw.CreateResult");
    VORN_SAME(a.QueryInterfaceResult, b.QueryInterfaceResult, "DDraw.QueryInterfaceResult");
    VORN_SAME(a.VidMemResult, b.VidMemResult, "DDraw.VidMemResult");
    VORN_SAME(a.TotalLocalBytes, b.TotalLocalBytes, "DDraw.TotalLocalBytes");
    VORN_SAME(a.FreeLocalBytes, b.FreeLocalBytes, "DDraw.FreeLocalBytes");
    return "";
}

#undef VORN_SAME

}  // namespace machine_difference

// "" when the two are the same PC, else the first member that differs.
inline std::string MachineDifference(const machine::Machine& a, const machine::Machine& b) {
    // The list is built in full before the loop starts, so all five comparisons run even when the
    // first finds something. The earliest part in the list wins: PCs differing in both Reg.Keys
    // and DDraw.CreateResult give "Reg.Keys".
    for (const std::string& difference :
         {machine_difference::Of(a.Kernel, b.Kernel), machine_difference::Of(a.Reg, b.Reg),
          machine_difference::Of(a.D3D9, b.D3D9), machine_difference::Of(a.NvidiaDriver, b.NvidiaDriver),
          machine_difference::Of(a.DDraw, b.DDraw)})
        if (!difference.empty()) return difference;
    return "";
}
