// Prints a board's memory, shader and bus facts and replaces a 192-bit board's nominal memory size
// by the usable one.
#include "scoring/nominal_memory.h"

#include "platform.h"

namespace {

// Boards on a 192-bit bus are sold with a round nominal size of which only three quarters
// can be addressed; the usable size is what the scorers must compare.
uint16_t UsableMemoryMB(uint16_t memoryMB, bool IncludeFourGB) {
    if (memoryMB >= 1001 && memoryMB <= 1099) return 768;
    if (memoryMB >= 2001 && memoryMB <= 2099) return 1536;
    if (IncludeFourGB && memoryMB >= 4001 && memoryMB <= 4099) return 3072;
    return memoryMB;
}

}  // namespace

void CorrectNominalMemory(GraphicsFacts* facts, bool IncludeFourGB) {
    VornPrint("物理显存大小:%d M", facts->MemoryMB);
    if (facts->BusWidthBits == 192) {
        uint16_t usable = UsableMemoryMB(facts->MemoryMB, IncludeFourGB);
        if (usable != facts->MemoryMB) {
            facts->MemoryMB = usable;
            VornPrint("(虚标大小)");
            VornPrint("\t 实际%d M可用", facts->MemoryMB);
        }
    }
    VornPrint("\n流处理器数量:%d\n显存位宽:%d 位\n", facts->ShaderCount, facts->BusWidthBits);
}
