// Shares by a power law over an order drawn from the seed; each PC's board answers.
#include "board_population.h"

#include <algorithm>
#include <cmath>

#include "draws.h"
#include "pc_parts.h"

namespace {

// Of a thousand PCs on a board with a driver, how many answer less than it could.
const unsigned kNoNvapiPerMille = 30;       // no NVIDIA driver: Windows' own
const unsigned kNoCoreCountPerMille = 10;   // the core count query fails
const unsigned kNoGinfPerMille = 50;        // an AMD driver too old for GINF
const unsigned kNoSurfacePerMille = 10;     // the GINF surface cannot be made

// DirectDraw's 32-bit count tops out below 4 GB.
const uint64_t kDirectDrawMostBytes = 4293918720ull;

// Memory comes in these sizes (MB); a board takes the largest its tier reaches.
const uint32_t kMemorySizesMB[] = {16, 32, 64, 128, 256, 512, 768, 1024, 1536, 2048, 3072, 4096,
                                   6144, 8192, 11264, 12288, 16384, 20480, 24576};

uint32_t SoldMemoryMB(uint32_t low, uint32_t high, unsigned tier) {
    uint32_t wanted = low + (uint32_t)((uint64_t)(high - low) * tier / 9), sold = low;
    for (uint32_t size : kMemorySizesMB)
        if (size >= low && size <= wanted) sold = size;
    return sold;
}

uint32_t Between(uint32_t low, uint32_t high, unsigned tier, uint32_t step) {
    uint32_t value = low + (uint32_t)((uint64_t)(high - low) * tier / 9);
    value -= value % step;
    return value < low ? low : value;
}

// The model's own name, "GeForce GTX 1060 6GB" of "GP106 [GeForce GTX 1060 6GB]", when it is ASCII.
std::string ModelName(const std::string& name) {
    size_t open = name.find('['), close = name.find(']');
    std::string model = open != std::string::npos && close > open ? name.substr(open + 1, close - open - 1) : name;
    model = model.substr(0, model.find(" / "));
    for (unsigned char c : model)
        if (c >= 0x80) return "";
    return model;
}

bool Fails(std::mt19937& random, unsigned perMille) { return DrawBelow(random, 1000) < perMille; }

void GiveNvidia(const Board& board, const BoardAnswers& answers, std::mt19937& random, ProfileValues* values) {
    if (Fails(random, kNoNvapiPerMille)) return;
    OpenSection(values, "NVAPI");
    const Generation& gen = *board.Gen;
    if (gen.Shaders == Generation::NvapiCores && !Fails(random, kNoCoreCountPerMille))
        GiveNumber(values, "NVAPI", "GpuCoreCount", answers.Shaders);
    GiveNumber(values, "NVAPI", "PhysicalFrameBufferKB", (uint64_t)answers.MemoryMB << 10);
    GiveNumber(values, "NVAPI", "BusWidthBits", answers.BusWidthBits);
    GiveNumber(values, "NVAPI", "MemoryType", (uint32_t)gen.NvapiMemoryType);
    std::string model = ModelName(board.Name);
    if (!model.empty()) GiveText(values, "NVAPI", "FullName", model.c_str());
    GiveNumber(values, "NVAPI", "GraphicsClockKHz", (uint64_t)gen.CoreMHz * 1000);
    GiveNumber(values, "NVAPI", "MemoryClockKHz", (uint64_t)gen.MemoryMHz * 1000);
}

void GiveGinf(const Board& board, const BoardAnswers& answers, std::mt19937& random, ProfileValues* values) {
    const Generation& gen = *board.Gen;
    if (gen.Shaders != Generation::GinfSimdGroups && gen.Shaders != Generation::GinfComputeUnits) return;
    if (Fails(random, kNoGinfPerMille)) return;
    OpenSection(values, "GINF");
    if (Fails(random, kNoSurfacePerMille)) GiveNumber(values, "GINF", "Surface", 1);  // the word "fail"
    GiveNumber(values, "GINF", "MemoryMB", answers.MemoryMB);
    GiveNumber(values, "GINF", gen.Shaders == Generation::GinfSimdGroups ? "SimdGroups" : "ComputeUnits", answers.Shaders);
    GiveNumber(values, "GINF", "BusWidthBits", answers.BusWidthBits);
    GiveNumber(values, "GINF", "CoreClockMHz", gen.CoreMHz);
    GiveNumber(values, "GINF", "MemoryClockMHz", gen.MemoryMHz);
}

}  // namespace

BoardAnswers AnswersOf(const Board& board) {
    const Generation& gen = *board.Gen;
    BoardAnswers answers;
    uint32_t shaderStep = gen.Maker == BoardMaker::Nvidia ? 16 : 1;
    if (gen.ShadersHigh != 0) answers.Shaders = Between(gen.ShadersLow, gen.ShadersHigh, board.Tier, shaderStep);
    answers.MemoryMB = SoldMemoryMB(gen.MemoryMBLow, gen.MemoryMBHigh, board.Tier);
    answers.BusWidthBits = Between(gen.BusLow, gen.BusHigh, board.Tier, gen.BusLow >= 64 ? 64 : 32);
    return answers;
}

RankedBoards RankBoards(const std::vector<Board>& catalog, std::mt19937& random) {
    RankedBoards ranked;
    unsigned presentPerMille = 0;
    for (size_t v = 0; v < kVendorShareCount; ++v) {
        // A weighted order: each board waits a time drawn with a rate of its weight, and the
        // first to come ranks first.
        std::vector<std::pair<double, size_t>> waits;
        for (size_t b = 0; b < catalog.size(); ++b) {
            if (catalog[b].Vendor != kVendorShares[v].Id) continue;
            double weight = (double)catalog[b].Gen->Popularity * (catalog[b].Workstation ? 1 : 10);
            waits.push_back({-std::log(DrawUnit(random)) / weight, b});
        }
        std::sort(waits.begin(), waits.end());
        double whole = 0;
        for (size_t k = 1; k <= waits.size(); ++k) whole += std::pow(k + kShareOffset, -kShareExponent);
        for (size_t k = 1; k <= waits.size(); ++k) {
            ranked.Boards.push_back(catalog[waits[k - 1].second]);
            ranked.Shares.push_back(kVendorShares[v].PerMille * std::pow(k + kShareOffset, -kShareExponent) / whole);
        }
        if (!waits.empty()) presentPerMille += kVendorShares[v].PerMille;
    }
    double total = 0;
    for (double& share : ranked.Shares) {
        share /= presentPerMille;
        total += share;
        ranked.Cumulative.push_back(total);
    }
    return ranked;
}

ProfileValues DrawBoardPc(const RankedBoards& ranked, std::mt19937& random) {
    const Board& board = ranked.Boards[DrawCumulative(random, ranked.Cumulative)];
    const BoardAnswers answers = AnswersOf(board);
    ProfileValues values;
    GiveNumber(&values, "Direct3D9", "VendorId", board.Vendor);
    GiveNumber(&values, "Direct3D9", "DeviceId", board.Device);
    uint64_t videoBytes = std::min((uint64_t)answers.MemoryMB << 20, kDirectDrawMostBytes);
    GiveNumber(&values, "DirectDraw", "LocalVideoMemoryBytes", videoBytes);
    if (board.Gen->Maker == BoardMaker::Nvidia) GiveNvidia(board, answers, random, &values);
    if (board.Gen->Maker == BoardMaker::Amd) GiveGinf(board, answers, random, &values);
    DrawSystemParts(random, &values);
    return values;
}
