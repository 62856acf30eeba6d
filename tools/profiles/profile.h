// Machine profiles: an INI file that describes a PC, read into the simulated machine.
//
// The file is UTF-8 (a leading byte-order mark is allowed). Section and key names match
// without regard to case; `;` starts a comment anywhere outside double quotes; a value is
// everything after the `=`, with blanks around it dropped. Numbers are decimal or 0x
// hexadecimal; a status or code that the platform defines as signed also takes a minus sign,
// and in hexadecimal its 32-bit pattern (0xFFFFFFFF is -1). Texts may be put in double
// quotes and are stored as GBK, the code page the library runs in. Words (ok, fail) match
// without regard to case. A section or key given twice is refused, so that a profile never
// means two things.
//
// An absent section means that source is missing from the PC; an absent key takes the
// value after "absent:" below.
//
// [Direct3D9]   absent: Direct3DCreate9 returns NULL (d3d9.dll is still there)
//   VendorId, DeviceId       adapter 0's PCI IDs, 0 to 0xFFFF          absent: 0
//   CreateDevice             ok or fail                                 absent: ok
//   Identifier               ok or fail (the identifier query)          absent: ok
// [DirectDraw]  absent: ddraw.dll cannot be loaded. One device is enumerated, on adapter 0's monitor.
//   LocalVideoMemoryBytes    total local video memory, 32 bits          absent: GetAvailableVidMem fails
//   Create                   ok or fail (DirectDrawCreate)              absent: ok
// [NVAPI]       absent: nvapi.dll is missing
//   InitializeStatus         NvAPI_Initialize status, signed            absent: 0
//   GpuCount                 physical GPUs enumerated, 0 to 64          absent: 1
//   GpuCoreCount, PhysicalFrameBufferKB, BusWidthBits (32 bits), MemoryType (signed code),
//   FullName (text)          query answers                              absent: that query fails
//   GraphicsClockKHz, MemoryClockKHz   clock domains 0 and 4            absent: 0
//   ClockStatus              clock query status, signed; not 0 leaves the structure untouched  absent: 0
// [GINF]        absent: the driver does not support the GINF format
//   Version                  answer to command 0                        absent: 0x10000
//   MemoryMB, SimdGroups, ComputeUnits, BusWidthBits, CoreClockMHz, MemoryClockMHz
//                            answers to commands 1 to 6                 absent: that command fails (E_FAIL)
//   Surface                  ok or fail (the GINF surface)              absent: ok
// [Processor]   absent: every key absent
//   NameString, MHz          registry ProcessorNameString (text), ~MHz  absent: value missing
//   LogicalProcessors        dwNumberOfProcessors                       absent: 1
//   Cores                    processor-core entries, 0 to 64 (one processor group)
//                                                                       absent: GetLogicalProcessorInformation not exported
// [Memory]      absent: every key absent
//   TotalPhysBytes           ullTotalPhys, 64 bits                      absent: 0
// [Windows]     absent: every key absent
//   CurrentMajorVersionNumber, CurrentMinorVersionNumber (DWORD), CurrentVersion (text)
//                            registry values                            absent: value missing
//   VersionExMajor           GetVersionExA's dwMajorVersion             absent: 6
//   Wow64                    1, 0, or fail (the call returns FALSE)     absent: IsWow64Process not exported
#pragma once

#include <string>

#include "machine.h"

struct ProfileError {
    std::string File;
    unsigned Line = 0;  // 0: the file as a whole
    std::string What;
};

// "FILE:LINE: what is wrong", or "FILE: what is wrong" for the file as a whole.
std::string DescribeProfileError(const ProfileError& error);

struct ProfileReading {
    bool Ok = false;
    sim::Machine Machine;  // the described PC when Ok
    ProfileError Error;    // the first fault in the file when not Ok
};

// `fileName` only names the file in error messages.
ProfileReading ParseProfile(const std::string& fileName, const std::string& text);
ProfileReading ReadProfile(const std::string& path);
