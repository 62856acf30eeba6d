// Which devices of the database are display boards, and what generation each belongs to. The
// tables are approximate on purpose: a board needs answers plausible for its age and class,
// not its exact specification.
#include "board_catalog.h"

#include <cstring>

#include "pci_ids.h"

namespace {

enum GenerationIndex {
    NvOld, NvTesla, NvFermi, NvKepler, NvMaxwell, NvPascal, NvTuring, NvAmpere, NvAda,
    AmdOld, AmdTeraScale1, AmdTeraScale2, AmdGcn1, AmdGcn2, AmdPolaris, AmdVega, AmdRdna1, AmdRdna2, AmdRdna3,
    IntelAny, OtherAny,
};

// Popularity follows the boards players still run: the last four NVIDIA generations and AMD's
// Polaris and RDNA most, the boards of before 2010 least.
const Generation kGenerations[] = {
    {"NVIDIA before DX10", BoardMaker::Nvidia, 1, 0, 0, 64, 512, 5, 64, 256, 400, 500, Generation::NoShaders},
    {"NVIDIA Tesla", BoardMaker::Nvidia, 3, 16, 240, 256, 1024, 5, 64, 512, 600, 1000, Generation::NvapiCores},
    {"NVIDIA Fermi", BoardMaker::Nvidia, 5, 48, 512, 512, 1536, 8, 64, 384, 700, 1800, Generation::NvapiCores},
    {"NVIDIA Kepler", BoardMaker::Nvidia, 8, 192, 2880, 1024, 3072, 8, 64, 384, 900, 3000, Generation::NvapiCores},
    {"NVIDIA Maxwell", BoardMaker::Nvidia, 12, 384, 3072, 2048, 6144, 8, 128, 384, 1100, 3500, Generation::NvapiCores},
    {"NVIDIA Pascal", BoardMaker::Nvidia, 20, 384, 3584, 2048, 11264, 8, 64, 352, 1600, 4000, Generation::NvapiCores},
    {"NVIDIA Turing", BoardMaker::Nvidia, 20, 896, 4608, 4096, 11264, 14, 128, 352, 1700, 7000, Generation::NvapiCores},
    {"NVIDIA Ampere", BoardMaker::Nvidia, 22, 2304, 10752, 4096, 24576, 14, 128, 384, 1750, 9500, Generation::NvapiCores},
    {"NVIDIA Ada", BoardMaker::Nvidia, 14, 3072, 16384, 8192, 24576, 14, 128, 384, 2500, 10500, Generation::NvapiCores},
    {"AMD before DX10", BoardMaker::Amd, 1, 0, 0, 64, 512, 0, 64, 256, 400, 500, Generation::NoShaders},
    {"AMD TeraScale", BoardMaker::Amd, 3, 0, 0, 256, 1024, 0, 64, 256, 750, 900, Generation::NoShaders},
    {"AMD TeraScale 2", BoardMaker::Amd, 6, 2, 24, 512, 2048, 0, 64, 256, 700, 1050, Generation::GinfSimdGroups},
    {"AMD GCN", BoardMaker::Amd, 8, 6, 32, 1024, 3072, 0, 128, 384, 900, 1375, Generation::GinfComputeUnits},
    {"AMD GCN 2", BoardMaker::Amd, 8, 6, 44, 1024, 8192, 0, 128, 512, 1000, 1500, Generation::GinfComputeUnits},
    {"AMD Polaris", BoardMaker::Amd, 16, 8, 36, 2048, 8192, 0, 64, 256, 1266, 2000, Generation::GinfComputeUnits},
    {"AMD Vega", BoardMaker::Amd, 6, 8, 64, 2048, 16384, 0, 2048, 4096, 1400, 945, Generation::GinfComputeUnits},
    {"AMD RDNA", BoardMaker::Amd, 12, 22, 40, 4096, 8192, 0, 128, 256, 1700, 1750, Generation::GinfComputeUnits},
    {"AMD RDNA 2", BoardMaker::Amd, 14, 8, 80, 4096, 16384, 0, 64, 256, 2000, 2000, Generation::GinfComputeUnits},
    {"AMD RDNA 3", BoardMaker::Amd, 10, 32, 96, 8192, 24576, 0, 128, 384, 2300, 2500, Generation::GinfComputeUnits},
    {"Intel", BoardMaker::Intel, 1, 0, 0, 128, 2048, 0, 64, 64, 0, 0, Generation::NoShaders},
    {"another vendor", BoardMaker::Other, 1, 0, 0, 16, 256, 0, 32, 64, 0, 0, Generation::NoShaders},
};

// A model number after `Prefix` (blanks between allowed) from Low to High names the
// generation; the digit at Divisor is its tier. Low 0: the word alone does, at tier 5. The
// first row that matches wins, so the narrower ranges come first.
struct NameRule {
    uint16_t Vendor;
    const char* Prefix;
    unsigned Low, High, Divisor;
    GenerationIndex Gen;
};

const NameRule kNameRules[] = {
    {0x10de, "RTX", 4000, 4099, 10, NvAda},       {0x10de, "RTX", 3000, 3099, 10, NvAmpere},
    {0x10de, "RTX", 2000, 2099, 10, NvTuring},    {0x10de, "GTX", 1600, 1699, 10, NvTuring},
    {0x10de, "GTX", 1000, 1099, 10, NvPascal},    {0x10de, "GT", 1000, 1099, 10, NvPascal},
    {0x10de, "MX", 100, 599, 10, NvPascal},       {0x10de, "GTX", 900, 999, 10, NvMaxwell},
    {0x10de, "GTX", 750, 759, 10, NvMaxwell},     {0x10de, "GTX", 600, 799, 10, NvKepler},
    {0x10de, "GT", 600, 799, 10, NvKepler},       {0x10de, "GTX", 400, 599, 10, NvFermi},
    {0x10de, "GTS", 400, 599, 10, NvFermi},       {0x10de, "GT", 400, 599, 10, NvFermi},
    {0x10de, "GTX", 200, 399, 10, NvTesla},       {0x10de, "GTS", 200, 399, 10, NvTesla},
    {0x10de, "GT", 200, 399, 10, NvTesla},        {0x10de, "GeForce", 8000, 9999, 100, NvTesla},
    {0x10de, "GeForce", 100, 399, 10, NvTesla},   {0x10de, "GeForce", 400, 999, 10, NvFermi},
    {0x10de, "GeForce", 5000, 7999, 100, NvOld},  {0x10de, "FX", 5000, 5999, 100, NvOld},
    {0x10de, "GeForce", 1, 4, 1, NvOld},
    {0x1002, "RX", 7000, 7999, 100, AmdRdna3},    {0x1002, "RX", 6000, 6999, 100, AmdRdna2},
    {0x1002, "RX", 5000, 5999, 100, AmdRdna1},    {0x1002, "RX", 400, 599, 10, AmdPolaris},
    {0x1002, "Vega", 0, 0, 1, AmdVega},           {0x1002, "HD", 7000, 8999, 10, AmdGcn1},
    {0x1002, "R9", 200, 399, 10, AmdGcn2},        {0x1002, "R7", 200, 399, 10, AmdGcn2},
    {0x1002, "R5", 200, 399, 10, AmdGcn2},        {0x1002, "HD", 5000, 6999, 10, AmdTeraScale2},
    {0x1002, "HD", 2000, 4999, 10, AmdTeraScale1}, {0x1002, "Radeon X", 300, 2999, 10, AmdOld},
    {0x1002, "Radeon", 7000, 9999, 100, AmdOld},
};

// NVIDIA numbers its devices in the order its chips came: a name without a model number
// (Quadro, Tesla, TITAN) is placed by its ID. Rows: the first ID of each run.
const struct {
    uint16_t First;
    GenerationIndex Gen;
} kNvidiaIdRuns[] = {
    {0x0000, NvOld},    {0x0400, NvTesla},  {0x06c0, NvFermi},  {0x0fc0, NvKepler}, {0x1040, NvFermi},
    {0x1100, NvKepler}, {0x1200, NvFermi},  {0x1280, NvKepler}, {0x1340, NvMaxwell}, {0x1b00, NvPascal},
    {0x1e00, NvTuring}, {0x2200, NvAmpere}, {0x2600, NvAda},
};

const char* const kNvidiaNames[] = {"GeForce", "Quadro", "TITAN", "NVS", "Tesla", "RTX", "GRID", nullptr};
const char* const kAmdNames[] = {"Radeon", "FirePro", "FireGL", "FireMV", nullptr};
const char* const kIntelNames[] = {"Graphics", "GMA", "Iris", "Arc ", nullptr};
const char* const kMatroxNames[] = {"G200", "G400", "G450", "G550", "Millennium", "Mystique", "Parhelia", nullptr};
const char* const kS3Names[] = {"Savage", "ViRGE", "Trio", "Chrome", nullptr};
const char* const kVmwareNames[] = {"SVGA", nullptr};
const char* const kMicrosoftNames[] = {"VGA", nullptr};
const char* const kAspeedNames[] = {"Graphics", nullptr};

// Words that mark a device of a display vendor as something else than its board.
const char* const kNotABoard[] = {"Audio", "USB", "SMBus", "Bridge", nullptr};
const char* const kWorkstationWords[] = {"Quadro", "Tesla", "NVS", "GRID", "FirePro", "FireGL", "FireMV",
                                         "Instinct", "Pro ", "PRO ", "Server", "RTX A", "Embedded", nullptr};

bool HoldsAny(const std::string& name, const char* const* words) {
    for (const char* const* word = words; *word != nullptr; ++word)
        if (name.find(*word) != std::string::npos) return true;
    return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The rule's model number in `name`, if one of its prefixes is followed by one in range.
bool MatchRule(const NameRule& rule, const std::string& name, unsigned* tier) {
    const size_t prefix = std::strlen(rule.Prefix);
    for (size_t at = name.find(rule.Prefix); at != std::string::npos; at = name.find(rule.Prefix, at + 1)) {
        if (rule.Low == 0) return (*tier = 5, true);
        size_t digits = at + prefix;
        while (digits < name.size() && name[digits] == ' ') ++digits;
        unsigned number = 0, count = 0;
        for (; digits < name.size() && IsDigit(name[digits]) && count < 6; ++digits, ++count)
            number = number * 10 + (unsigned)(name[digits] - '0');
        if (count == 0 || number < rule.Low || number > rule.High) continue;
        *tier = (number / rule.Divisor) % 10;
        return true;
    }
    return false;
}

}  // namespace

const VendorShare kVendorShares[] = {
    {0x10de, 700, kNvidiaNames}, {0x1002, 170, kAmdNames},     {0x8086, 120, kIntelNames},
    {0x102b, 3, kMatroxNames},   {0x5333, 3, kS3Names},        {0x15ad, 2, kVmwareNames},
    {0x1414, 1, kMicrosoftNames}, {0x1a03, 1, kAspeedNames},
};
const size_t kVendorShareCount = sizeof kVendorShares / sizeof kVendorShares[0];

const Generation* InferGeneration(uint16_t vendor, uint16_t device, const std::string& name, unsigned* tier) {
    *tier = 5;
    for (const NameRule& rule : kNameRules)
        if (rule.Vendor == vendor && MatchRule(rule, name, tier)) return &kGenerations[rule.Gen];
    if (vendor == 0x10de) {
        GenerationIndex gen = NvOld;
        for (const auto& run : kNvidiaIdRuns)
            if (device >= run.First) gen = run.Gen;
        return &kGenerations[gen];
    }
    if (vendor == 0x1002) return &kGenerations[AmdGcn2];
    if (vendor == 0x8086) return &kGenerations[IntelAny];
    return &kGenerations[OtherAny];
}

std::vector<Board> CatalogBoards(std::istream& database, const std::string& fileName,
                                 std::vector<std::string>* problems) {
    std::vector<Board> boards;
    PciIdsHandler handler;
    handler.Device = [&boards](uint16_t vendor, uint16_t device, const std::string& name) {
        const VendorShare* kept = nullptr;
        for (size_t v = 0; v < kVendorShareCount; ++v)
            if (kVendorShares[v].Id == vendor) kept = &kVendorShares[v];
        if (kept == nullptr || !HoldsAny(name, kept->Names) || HoldsAny(name, kNotABoard)) return;
        Board board;
        board.Vendor = vendor;
        board.Device = device;
        board.Name = name;
        board.Gen = InferGeneration(vendor, device, name, &board.Tier);
        board.Workstation = HoldsAny(name, kWorkstationWords);
        boards.push_back(board);
    };
    ScanPciIds(database, fileName, problems, handler);
    return boards;
}
