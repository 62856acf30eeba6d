// Machine profiles: an INI file that describes a PC, read into the simulated machine.
//
// The file is UTF-8 (a leading byte-order mark is allowed) of at most 1 MiB. Section and key
// names match without regard to case; `;` starts a comment anywhere outside double quotes; a
// value is everything after the `=`, with blanks around it dropped. Numbers are decimal or 0x
// hexadecimal; a status or code that the platform defines as signed also takes a minus sign,
// and in hexadecimal its 32-bit pattern (0xFFFFFFFF is -1). Texts may be put in double
// quotes and are stored as GBK, the code page the library runs in. Words (ok, fail) match
// without regard to case. A section or key given twice is refused, so that a profile never
// means two things.
//
// The same fields also come as JSON Lines, one PC a line (json_lines.h).
//
// An absent section means that source is missing from the PC; an absent key takes the
// value after "absent:" below. The list is the table of field_table.cpp, as a test writes
// it out and holds the two to each other.
//
// [Direct3D9]  absent: Direct3DCreate9 returns NULL (d3d9.dll is still there)
//   VendorId                  0 to 0xFFFF               adapter 0's PCI vendor ID
//                             absent: 0
//   DeviceId                  0 to 0xFFFF               adapter 0's PCI device ID
//                             absent: 0
//   CreateDevice              ok or fail                CreateDevice's result
//                             absent: ok
//   Identifier                ok or fail                the adapter identifier query
//                             absent: ok
// [DirectDraw]  absent: ddraw.dll cannot be loaded. One device is enumerated, on adapter 0's monitor
//   LocalVideoMemoryBytes     0 to 0xFFFFFFFF           total local video memory
//                             absent: GetAvailableVidMem fails
//   Create                    ok or fail                DirectDrawCreate's result
//                             absent: ok
// [NVAPI]  absent: nvapi.dll is missing
//   InitializeStatus          -2147483648 to 2147483647 NvAPI_Initialize's status
//                             absent: 0
//   GpuCount                  0 to 64                   physical GPUs enumerated
//                             absent: 1
//   GpuCoreCount              0 to 0xFFFFFFFF           the core count query's answer
//                             absent: that query fails
//   PhysicalFrameBufferKB     0 to 0xFFFFFFFF           the frame buffer query's answer
//                             absent: that query fails
//   BusWidthBits              0 to 0xFFFFFFFF           the bus width query's answer
//                             absent: that query fails
//   MemoryType                -2147483648 to 2147483647 the memory type query's answer
//                             absent: that query fails
//   FullName                  text                      the full name query's answer
//                             absent: that query fails
//   GraphicsClockKHz          0 to 0xFFFFFFFF           clock domain 0
//                             absent: 0
//   MemoryClockKHz            0 to 0xFFFFFFFF           clock domain 4
//                             absent: 0
//   ClockStatus               -2147483648 to 2147483647 the clock query's status; not 0 leaves the structure untouched
//                             absent: 0
// [GINF]  absent: the driver does not support the GINF format
//   Version                   0 to 0xFFFFFFFF           the answer to command 0
//                             absent: 0x10000
//   MemoryMB                  0 to 0xFFFFFFFF           the answer to command 1
//                             absent: that command fails (E_FAIL)
//   SimdGroups                0 to 0xFFFFFFFF           the answer to command 2
//                             absent: that command fails (E_FAIL)
//   ComputeUnits              0 to 0xFFFFFFFF           the answer to command 3
//                             absent: that command fails (E_FAIL)
//   BusWidthBits              0 to 0xFFFFFFFF           the answer to command 4
//                             absent: that command fails (E_FAIL)
//   CoreClockMHz              0 to 0xFFFFFFFF           the answer to command 5
//                             absent: that command fails (E_FAIL)
//   MemoryClockMHz            0 to 0xFFFFFFFF           the answer to command 6
//                             absent: that command fails (E_FAIL)
//   Surface                   ok or fail                creating the GINF surface
//                             absent: ok
// [Processor]  absent: every key absent
//   NameString                text                      the registry's ProcessorNameString
//                             absent: value missing
//   MHz                       0 to 0xFFFFFFFF           the registry's ~MHz
//                             absent: value missing
//   LogicalProcessors         0 to 0xFFFFFFFF           dwNumberOfProcessors
//                             absent: 1
//   Cores                     0 to 64                   processor-core entries (one processor group)
//                             absent: GetLogicalProcessorInformation not exported
// [Memory]  absent: every key absent
//   TotalPhysBytes            0 to 0xFFFFFFFFFFFFFFFF   ullTotalPhys
//                             absent: 0
// [Windows]  absent: every key absent
//   CurrentMajorVersionNumber 0 to 0xFFFFFFFF           the registry value (DWORD)
//                             absent: value missing
//   CurrentMinorVersionNumber 0 to 0xFFFFFFFF           the registry value (DWORD)
//                             absent: value missing
//   CurrentVersion            text                      the registry value
//                             absent: value missing
//   VersionExMajor            0 to 0xFFFFFFFF           GetVersionExA's dwMajorVersion
//                             absent: 6
//   Wow64                     1, 0 or fail              IsWow64Process's answer; fail: the call returns FALSE
//                             absent: IsWow64Process not exported
#pragma once

#include <cstddef>
#include <string>

#include "machine.h"

// A larger profile, or a JSON line longer than this, is refused unread.
constexpr size_t kMaxProfileBytes = 1 << 20;

struct ProfileError {
    std::string File;
    unsigned Line = 0;  // 0: the file as a whole
    std::string What;
};

// "FILE:LINE: what is wrong", or "FILE: what is wrong" for the file as a whole.
std::string DescribeProfileError(const ProfileError& error);

struct ProfileReading {
    bool Ok = false;
    machine::Machine Machine;  // the described PC when Ok
    ProfileError Error;    // the first fault in the file when not Ok
};

// `fileName` only names the file in error messages.
ProfileReading ParseProfile(const std::string& fileName, const std::string& text);
ProfileReading ReadProfile(const std::string& path);

// The profile that reads back as the machine, for a machine that a profile describes (one
// that a reader made); what no profile can say is left out, and a text that no INI line can
// hold is written empty.
std::string WriteIniProfile(const machine::Machine& machine);
