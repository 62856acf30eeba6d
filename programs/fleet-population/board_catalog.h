// The boards a made-up population is drawn from: the display devices of the PCI ID database
// for NVIDIA, AMD and Intel and a few vendors the library does not know, each with the
// generation its name (or, for NVIDIA, its device ID) places it in, and where it sits among
// its generation's models.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

enum class BoardMaker { Nvidia, Amd, Intel, Other };

// What a generation's boards answer, from its smallest model (tier 0) to its largest (tier 9).
struct Generation {
    const char* Name;
    BoardMaker Maker;
    unsigned Popularity;  // how likely a board of it ranks high among its vendor's
    uint32_t ShadersLow, ShadersHigh;  // NVIDIA: cores; AMD: SIMD groups or compute units
    uint32_t MemoryMBLow, MemoryMBHigh;
    int32_t NvapiMemoryType;  // NVAPI's memory type code
    uint32_t BusLow, BusHigh;
    uint32_t CoreMHz, MemoryMHz;
    enum { NoShaders, NvapiCores, GinfSimdGroups, GinfComputeUnits } Shaders;
};

struct VendorShare {
    uint16_t Id;
    unsigned PerMille;  // the vendor's share of a population
    const char* const* Names;  // words of which a display device's name holds one, ended by nullptr
};

// The vendors kept, in the order their boards are listed.
extern const VendorShare kVendorShares[];
extern const size_t kVendorShareCount;

struct Board {
    uint16_t Vendor = 0;
    uint16_t Device = 0;
    std::string Name;
    const Generation* Gen = nullptr;
    unsigned Tier = 5;          // 0 to 9: the model's place in its generation
    bool Workstation = false;   // a professional line, which few players have
};

// The generation and tier of a display device of `vendor`; never null for a kept vendor.
const Generation* InferGeneration(uint16_t vendor, uint16_t device, const std::string& name, unsigned* tier);

// The display devices of the kept vendors, in the order of the database. Lines that cannot be
// read are reported in `problems` as FILE:LINE: what is wrong, and left out.
std::vector<Board> CatalogBoards(std::istream& database, const std::string& fileName,
                                 std::vector<std::string>* problems);
