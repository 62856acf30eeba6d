// The DX11 system score: the processor by maker, cores and clock, the memory, and the Windows
// version and bitness.
#include "scoring/scores.h"

#include <stddef.h>

#include "overrides/overrides.h"
#include "platform.h"
#include "probes/os_version.h"
#include "probes/processor.h"
#include "scoring/score_arithmetic.h"

namespace {


struct ProcessorScore {
    uint16_t Points;
    // The score was lifted for hyper-threading on a processor of too few cores; such a
    // processor earns neither the clock step nor the Windows 10 bonus.
    bool Lifted;
};

ProcessorScore AmdScore(const ProcessorFacts& facts) {
    static const uint32_t steps[] = {3350, 3750, 4050};
    bool moreThreadsThanCores = facts.LogicalProcessors > facts.PhysicalCores;
    uint16_t base;
    if (facts.PhysicalCores <= 2)
        base = moreThreadsThanCores ? 1 : 0;
    else if (facts.PhysicalCores == 3)
        base = moreThreadsThanCores ? 2 : 1;
    else if (facts.PhysicalCores == 4)
        base = 2;
    else
        base = 3;
    uint16_t points = base + ClockSteps(facts.ClockMHz, steps, 3);
    if (IsRyzenProcessor(facts)) points += 2;
    ProcessorScore score = {points, false};
    return score;
}

ProcessorScore OtherScore(const ProcessorFacts& facts) {
    ProcessorScore score = {0, false};
    if (facts.PhysicalCores >= 5)
        score.Points = 5;
    else if (facts.PhysicalCores == 4)
        score.Points = facts.ClockMHz > 2600 ? 4 : 2;

    if (facts.LogicalProcessors > facts.PhysicalCores) {
        score.Points += 1;
        if (score.Points < 2) {
            score.Points += 1;
            score.Lifted = true;
        }
    }
    if (facts.ClockMHz > 3350 && !score.Lifted) score.Points += 1;
    return score;
}

const char* VersionLine(const OsVersion& version) {
    if (version.Major == 10) return "操作系统版本: Windows 10 ";
    if (version.Major != 6) return NULL;
    switch (version.Minor) {
        case 1: return "操作系统版本: Windows 7  ";
        case 2: return "操作系统版本: Windows 8  ";
        case 3: return "操作系统版本: Windows 8.1  ";
        case 4: return "操作系统版本: Windows 10 测试版 ";
        default: return NULL;
    }
}

// A game sees little of a large memory on a 32-bit system, so only a 64-bit one earns the
// upper scores.
uint16_t ApplyMemoryCap(ProcessorScore processor, uint16_t memoryMB, bool wow64, const OsVersion& version) {
    if (memoryMB < 3700) {
        VornPrint("未检测到4G内存，如果已经配备4G内存，请启用PAE以及AWE大内存模式\n");
        return 0;
    }
    if (memoryMB < 8000) return Smaller(processor.Points, 1);
    if (!wow64) return Smaller(processor.Points, 3);

    uint16_t points = processor.Points;
    if (version.Major == 10 && !processor.Lifted) points += 1;
    if (memoryMB >= 8200) return points;

    // Only the low 16 bits count, so a value of 65536 means no value.
    uint16_t operatorCap = (uint16_t)ReadEightGigabyteCap();
    return Smaller(points, operatorCap != 0 ? operatorCap : kEightGigabyteDefaultCap);
}

}  // namespace

uint16_t ScoreDx11System() {
    ProcessorFacts facts = {};
    ProbeProcessor(&facts);
    OsVersion version = {};
    ProbeOsVersion(&version);

    if (version.Major == 5) {
        VornPrint("操作系统版本: Windows XP\t\t必须使用Windows 7或更新版本");
        return 0;
    }
    const char* versionLine = VersionLine(version);
    if (versionLine != NULL) VornPrint("%s", versionLine);
    bool wow64 = IsWow64();
    VornPrint(wow64 ? "64位" : "32位");
    VornPrint("\n");

    ProcessorScore processor = IsAmdProcessor(facts) ? AmdScore(facts) : OtherScore(facts);
    return ApplyMemoryCap(processor, facts.PhysicalMemoryMB, wow64, version);
}
