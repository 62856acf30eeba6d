// Simulated graphics boards for the tests of the two graphics scorers.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "sim.h"

namespace graphics_boards {

const char* const kBoardFile = ".\\evalPerformance.ini";

// An NVIDIA board whose driver answers every query; MemoryType 8 is GDDR5.
inline void Nvidia(machine::Machine& m, DWORD deviceId, const std::string& name, uint32_t memoryMB, uint32_t cores,
                   uint32_t busBits, int32_t memoryType = 8) {
    m.D3D9.VendorId = 0x10DE;
    m.D3D9.DeviceId = deviceId;
    machine::Nvapi& driver = m.NvidiaDriver;
    driver.DllPresent = true;
    driver.GpuCount = {NVAPI_OK, 1};
    driver.FrameBufferKB = {NVAPI_OK, memoryMB * 1024};
    driver.CoreCount = {NVAPI_OK, cores};
    driver.BusWidthBits = {NVAPI_OK, busBits};
    driver.MemoryType = {NVAPI_OK, (uint32_t)memoryType};
    driver.NameStatus = NVAPI_OK;
    driver.FullName = name;
    driver.ClockStatus = NVAPI_OK;
    driver.GraphicsClockKHz = 1046000;
    driver.MemoryClockKHz = 3505000;
}

// DirectDraw reporting this much local video memory on adapter 0's monitor.
inline void DirectDrawMemory(machine::Machine& m, DWORD bytes) {
    m.DDraw.DllPresent = true;
    machine::DirectDrawDevice device;
    device.Guid = GUID{0x67685559, 0x3106, 0x11D0, {0xB9, 0x71, 0x00, 0xAA, 0x00, 0x34, 0x2F, 0x9F}};
    device.Description = "Display device";
    device.DriverName = "\\\\.\\DISPLAY1";
    device.Monitor = m.D3D9.Monitor;
    m.DDraw.Devices = {device};
    m.DDraw.TotalLocalBytes = bytes;
}
const DWORD kMB = 1048576;

inline void Ginf(machine::Machine& m, int command, uint32_t value, HRESULT status = S_OK) {
    machine::GinfAnswer& answer = m.D3D9.Ginf.Commands[command];
    answer.Answered = true;
    answer.Status = status;
    answer.Value = value;
}

// An AMD board with a driver that answers over GINF: a GCN board with `units` compute units,
// or a 5 or 6 series board with `units` SIMD groups.
inline void Amd(machine::Machine& m, DWORD deviceId, bool gcn, uint32_t units, uint32_t memoryMB, uint32_t busBits,
                uint32_t coreMHz, uint32_t memoryMHz) {
    m.D3D9.VendorId = 0x1002;
    m.D3D9.DeviceId = deviceId;
    m.D3D9.Ginf.FormatSupported = true;
    Ginf(m, 0, 0x10000);
    Ginf(m, gcn ? 2 : 3, 0, E_FAIL);
    Ginf(m, gcn ? 3 : 2, units);
    Ginf(m, 1, memoryMB);
    Ginf(m, 4, busBits);
    Ginf(m, 5, coreMHz);
    Ginf(m, 6, memoryMHz);
}

// An AMD board whose driver has no GINF channel.
inline void AmdWithoutGinf(machine::Machine& m, DWORD deviceId) {
    m.D3D9.VendorId = 0x1002;
    m.D3D9.DeviceId = deviceId;
    m.D3D9.Ginf.FormatSupported = false;
}

// The override reads a call made, as "section|key".
inline std::vector<std::string> BoardReads() {
    std::vector<std::string> reads;
    const std::string prefix = std::string(kBoardFile) + "|";
    for (const std::string& read : sim::Traced().ProfileReads)
        reads.push_back(read.compare(0, prefix.size(), prefix) == 0 ? read.substr(prefix.size()) : "other file: " + read);
    return reads;
}

}  // namespace graphics_boards
