// What the sample needs to know of a device from its name in the PCI ID database: whether it
// is a graphics device at all and, for NVIDIA and AMD, of which generation its chip is. The
// database names the chip first ("GT200b [GeForce GTX 285]", "RV770 [Radeon HD 4870]") and
// names the chipset functions of integrated chips under the same chip names
// ("MCP78S [GeForce 8200] SMBus", "RS780 Host Bridge"), so the function words decide first.
#pragma once

#include <string>

enum class NvidiaGeneration {
    BeforeDx10,  // NV1 to NV48, G70 to G73 and their integrated chips: no shader count
    Dx10,        // G80 to GT218 and their integrated chips: the legacy formula
    Neither,     // every later chip, and everything that is not a graphics device
};

NvidiaGeneration ClassifyNvidiaDevice(const std::string& name);

// A graphics device of a chip before the HD 5000 series (Evergreen), which the GINF channel
// does not answer for: Mach, Rage, R100 to R700 with the RV and RS chips, the M mobile codes.
bool IsAmdGraphicsBeforeEvergreen(const std::string& name);

// Every Intel graphics device: integrated graphics of chipsets and processors, and the
// discrete boards.
bool IsIntelGraphics(const std::string& name);

// The name is that of a function of a chip other than its graphics: a bridge, a port, a
// memory controller, audio, USB, storage, networking...
bool NamesAChipFunction(const std::string& name);
