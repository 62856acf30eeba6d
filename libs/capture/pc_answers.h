// Everything the library would be told by this PC: the raw answers of each probe's platform
// conversation, before any reading of them.
#pragma once

#include <stdint.h>

#include "probes/adapter_identity.h"
#include "probes/amd_ginf.h"
#include "probes/nvidia.h"
#include "probes/os_version.h"
#include "probes/processor.h"
#include "probes/video_memory.h"

struct PcAnswers {
    AdapterIdentifierAnswer Identifier;
    AdapterVideoMemory VideoMemory;
    NvidiaAnswers Nvidia;
    GinfAnswers Ginf;
    ProcessorAnswers Processor;
    WindowsVersionValues Version;
    uint32_t VersionExMajor;
    Wow64Answer Wow64;
};
