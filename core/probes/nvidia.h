// The NVIDIA probe: the driver's raw answers about the first GPU, and the board described from
// them.
#pragma once

#include <stdint.h>

#include "platform.h"
#include "probes/graphics_facts.h"

// The driver's answers, each left at its empty start when its query is missing or fails.
// A query the driver does not hand out counts as failing with NVAPI_ERROR.
struct NvidiaAnswers {
    bool DriverFound;  // nvapi.dll from the system folder, with nvapi_QueryInterface and NvAPI_Initialize
    NvAPI_Status InitializeStatus;  // when DriverFound; nothing more is asked unless it is NVAPI_OK
    NvAPI_Status EnumStatus;
    NvPhysicalGpuHandle Gpus[NVAPI_MAX_PHYSICAL_GPUS];
    uint32_t GpuCount;
    NvAPI_Status FrameBufferStatus;
    uint32_t FrameBufferKB;
    NvAPI_Status CoreCountStatus;
    uint32_t CoreCount;
    NvAPI_Status FullNameStatus;
    NvAPI_ShortString FullName;  // may fill the whole buffer without a terminator
    NvAPI_Status BusWidthStatus;
    uint32_t BusWidthBits;
    uint32_t BusSecondValue;
    NvAPI_Status MemoryTypeStatus;
    int32_t MemoryType;
    NvAPI_Status ClockStatus;
    NV_GPU_CLOCK_FREQUENCIES_V2 Clocks;  // the boost clocks; the probe reads them whatever the status
};

// Asks the driver every question of the probe about the first GPU it enumerates, and
// unloads it again. Prints nothing.
void AskNvidiaDriver(NvidiaAnswers* answers);

// Describes the first GPU the NVIDIA driver enumerates into an all-zero record. MemoryMB is
// set only when the clock query succeeded, and is 0 otherwise.
void ProbeNvidia(GraphicsFacts* facts);
