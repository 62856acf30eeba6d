// The nominal memory correction: which sizes on which buses are replaced, and what is printed.
#include "scoring/nominal_memory.h"

#include <string>

#include "sim_fixture.h"

namespace {

class CorrectNominalMemoryTest : public SimTest {};

// One row of the table below. `IncludeFourGB` matters to the 4 GB band alone: 4096 on a 192-bit
// bus becomes 3072 with it and stays 4096 without it.
struct MemoryCase {
    uint16_t MemoryMB;
    uint16_t BusWidthBits;
    bool IncludeFourGB;
    uint16_t ExpectedMB;  // equal to MemoryMB: no correction is printed
};

// Builds the whole output from the row, not from the record, because the first number printed is
// the size before the correction: 2048 replaced by 1536 reads "2048 M(虚标大小)", then "实际1536 M可用".
std::string ExpectedText(const MemoryCase& c, uint16_t shaders) {
    std::string text = "物理显存大小:" + std::to_string(c.MemoryMB) + " M";
    if (c.ExpectedMB != c.MemoryMB) text += "(虚标大小)\t 实际" + std::to_string(c.ExpectedMB) + " M可用";
    return text + "\n流处理器数量:" + std::to_string(shaders) + "\n显存位宽:" + std::to_string(c.BusWidthBits) +
           " 位\n";
}

// The bands leave out their round bounds: 1001 to 1099 gives 768, 2001 to 2099 gives 1536 and 4001
// to 4099 gives 3072, while 1100 and 2000 stay as they are.
TEST_F(CorrectNominalMemoryTest, OnlyNominalSizesOnA192BitBusAreReplaced) {
    const MemoryCase cases[] = {
        // 192-bit bus: each band's bounds, its neighbours just outside, and the 4 GB band both ways.
        {1000, 192, true, 1000},  {1001, 192, false, 768},  {1024, 192, false, 768},   {1099, 192, true, 768},
        {1100, 192, true, 1100},  {2000, 192, true, 2000},  {2001, 192, false, 1536},  {2048, 192, true, 1536},
        {2099, 192, false, 1536}, {2100, 192, true, 2100},  {4000, 192, true, 4000},   {4001, 192, true, 3072},
        {4096, 192, true, 3072},  {4099, 192, true, 3072},  {4096, 192, false, 4096},  {4001, 192, false, 4001},
        {4100, 192, true, 4100},  {0, 192, true, 0},        {768, 192, true, 768},     {3072, 192, true, 3072},
        {65535, 192, true, 65535},
        // Any other bus width leaves every size alone.
        {1024, 191, true, 1024},  {2048, 193, true, 2048},  {2048, 128, true, 2048},   {4096, 256, true, 4096},
        {1024, 0, true, 1024},    {2048, 384, false, 2048},
    };
    for (const MemoryCase& c : cases) {
        Install();
        GraphicsFacts facts = {};
        facts.MemoryMB = c.MemoryMB;
        // The values differ from zero and from one another, so a write to the wrong field shows in
        // the checks below. 1152 must match the shader count passed to `ExpectedText`.
        facts.ShaderCount = 1152;
        facts.AdvancedBoard = 1;
        facts.CoreClockMHz = 980;
        facts.MemoryClockMHz = 3004;
        facts.BusWidthBits = c.BusWidthBits;
        CorrectNominalMemory(&facts, c.IncludeFourGB);
        std::string what = std::to_string(c.MemoryMB) + " MB, " + std::to_string(c.BusWidthBits) + " bits, " +
                           (c.IncludeFourGB ? "with" : "without") + " 4 GB";
        EXPECT_EQ(facts.MemoryMB, c.ExpectedMB) << what;
        EXPECT_EQ(sim::Output(), ExpectedText(c, 1152)) << what;
        // Nothing but the memory size is touched.
        EXPECT_EQ(facts.ShaderCount, 1152) << what;
        EXPECT_EQ(facts.AdvancedBoard, 1) << what;
        EXPECT_EQ(facts.CoreClockMHz, 980) << what;
        EXPECT_EQ(facts.MemoryClockMHz, 3004) << what;
        EXPECT_EQ(facts.BusWidthBits, c.BusWidthBits) << what;
    }
}

// Size 0 is in no band and bus width 0 is not 192, so nothing is replaced even with the 4 GB band
// on, yet all three lines are printed.
TEST_F(CorrectNominalMemoryTest, AnUntouchedRecordPrintsZeros) {
    GraphicsFacts facts = {};
    CorrectNominalMemory(&facts, true);
    EXPECT_EQ(sim::Output(), "物理显存大小:0 M\n流处理器数量:0\n显存位宽:0 位\n");
    EXPECT_EQ(facts.MemoryMB, 0);
}

}  // namespace
