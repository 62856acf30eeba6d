// The DX9C system score: the processor by maker, cores and clock, the memory, and the Windows
// version and bitness.
#include "scoring/scores.h"

#include "platform.h"
#include "probes/os_version.h"
#include "probes/processor.h"
#include "scoring/score_arithmetic.h"

namespace {

// Scores the processor and the memory on separate scales and returns the lower of the two. The
// Windows version is read before either, because major version 5 has processor tables of its own
// and the bitness shifts one step of the memory scale. A processor score is a base taken from the
// cores, and for some tables the clock or extra threads, plus what ClockSteps adds for a list of
// clock thresholds. The Ryzen bonus goes only to processors on the AMD tables.
uint16_t RyzenBonus(const ProcessorFacts& facts) { return IsRyzenProcessor(facts) ? 2 : 0; }

uint16_t AmdScoreOnXp(const ProcessorFacts& facts) {
    static const uint32_t steps[] = {2450, 2750, 3050};
    uint16_t base = facts.PhysicalCores >= 2 ? 3 : 1;
    return base + ClockSteps(facts.ClockMHz, steps, 3) + RyzenBonus(facts);
}

uint16_t AmdScore(const ProcessorFacts& facts) {
    static const uint32_t steps[] = {2850, 3150, 3450, 3750};
    uint16_t base = facts.PhysicalCores >= 4 ? 5 : facts.PhysicalCores >= 2 ? 4 : 2;
    return base + ClockSteps(facts.ClockMHz, steps, 4) + RyzenBonus(facts);
}

uint16_t OtherScoreOnXp(const ProcessorFacts& facts) {
    static const uint32_t steps[] = {2850};
    uint16_t base;
    // Hyper-threading counts only for a single core here. From two cores up the clock sets the
    // base, and further cores add nothing.
    if (facts.PhysicalCores <= 1)
        base = facts.LogicalProcessors > facts.PhysicalCores ? 3 : 2;
    else if (facts.ClockMHz < 1950)
        base = 4;
    else if (facts.ClockMHz < 2500)
        base = 5;
    else
        base = 6;
    return base + ClockSteps(facts.ClockMHz, steps, 1);
}

uint16_t OtherScore(const ProcessorFacts& facts) {
    static const uint32_t steps[] = {2750, 3150, 3550};
    bool hyperThreading = facts.LogicalProcessors > facts.PhysicalCores;
    uint16_t base;
    // Below 2500 MHz a processor of four or more cores gets 6 with or without hyper-threading;
    // from 2500 the extra threads are worth one point, 10 against 9.
    if (facts.PhysicalCores >= 4)
        base = facts.ClockMHz < 2500 ? 6 : hyperThreading ? 10 : 9;
    else if (facts.PhysicalCores == 2)
        base = hyperThreading ? 6 : 5;
    else
        base = 2;
    return base + ClockSteps(facts.ClockMHz, steps, 3);
}

uint16_t ProcessorScore(const ProcessorFacts& facts, const OsVersion& version) {
    bool xp = version.Major == 5;
    if (IsAmdProcessor(facts)) return xp ? AmdScoreOnXp(facts) : AmdScore(facts);
    return xp ? OtherScoreOnXp(facts) : OtherScore(facts);
}

uint16_t MemoryScore(uint16_t memoryMB, bool wow64) {
    if (memoryMB > 4100) return 10;
    // A 64-bit system scores one lower in this band: 4096 MB gives 7 there and 8 on a 32-bit one.
    // Above 4100 MB the bitness no longer matters.
    if (memoryMB > 3700) return wow64 ? 7 : 8;
    if (memoryMB > 1800) return 6;
    return 4;
}

void PrintBitness(bool wow64) {
    VornPrint(wow64 ? " 64位" : " 32位");
    VornPrint("\n");
}

// Prints the version line; asks for the bitness only where a 64-bit edition exists.
bool PrintVersionAndReadWow64(const OsVersion& version) {
    // Stays false for XP and for any version not named below, so those are graded on the 32-bit
    // memory scale.
    bool wow64 = false;
    if (version.Major == 5) {
        VornPrint("操作系统版本: XP");
        VornPrint("\n");
    } else if (version.Major == 6 || version.Major == 10) {
        VornPrint(version.Major == 6 ? "操作系统版本: Windows 7/8/8.1" : "操作系统版本: Windows 10");
        wow64 = IsWow64();
        PrintBitness(wow64);
    }
    return wow64;
}

}  // namespace

uint16_t ScoreDx9System() {
    ProcessorFacts facts = {};
    ProbeProcessor(&facts);
    OsVersion version = {};
    ProbeOsVersion(&version);
    bool wow64 = PrintVersionAndReadWow64(version);

    uint16_t processor = ProcessorScore(facts, version);
    uint16_t memory = MemoryScore(facts.PhysicalMemoryMB, wow64);
    // A fast processor cannot make up for little memory: 12 points with 2048 MB still give 6.
    return Smaller(processor, memory);
}
