// Grading under two override sets at once: a PC is graded again under the second set only
// where its first grading read an entry that set answers otherwise, and whatever it skips,
// each side is what grading the PC under that set alone gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grading/pc_grading.h"
#include "grading/result_wire.h"
#include "ini_profile.h"
#include "override_file_text.h"
#include "program_run.h"

namespace {

// The files of a set by the name the library asks for; an empty text is a missing file.
OverrideSet SetOf(const std::string& board, const std::string& machine) {
    OverrideSet set;
    if (!board.empty()) set.Files.Files.emplace_back(sim::kOverrideFileNames[0].Asked, board);
    if (!machine.empty()) set.Files.Files.emplace_back(sim::kOverrideFileNames[1].Asked, machine);
    return set;
}

std::string Wire(const GradingResult& result) {
    std::string record;
    PutGradingResult(&record, result);
    return record;
}

// The example PCs: NVIDIA boards on and off the legacy list, AMD with and without GINF, Intel,
// an unknown vendor, Windows XP and a PC in the 8 GB band.
std::vector<machine::Machine> Examples() {
    std::vector<machine::Machine> machines;
    for (const auto& path : test_support::ExampleProfiles(VORN_SOURCE_DIR)) {
        ProfileReading reading = ReadProfile(path.string());
        EXPECT_TRUE(reading.Ok) << path;
        machines.push_back(reading.Machine);
    }
    return machines;
}

const char kMoving[] = "[legacyNV]\n05e3=1\n[8086]\n0416=9\n[1002]\n6738=9\n";

TEST(ComparedGrading, EachSideIsTheGradingUnderItsSetAlone) {
    struct Case {
        const char* What;
        OverrideSet Before, After;
    } cases[] = {
        {"entries added", SetOf("", ""), SetOf(kMoving, "[BV]\n8gmax=3\n")},
        {"entries removed", SetOf(kMoving, "[BV]\n8gmax=3\n"), SetOf("", "")},
        {"a value changed", SetOf(kMoving, ""), SetOf("[legacyNV]\n05e3=0\n[8086]\n0416=9\n[1002]\n6738=5\n", "")},
        {"only the machine file differs", SetOf(kMoving, "[BV]\n8gmax=7\n"), SetOf(kMoving, "[bv]\n8GMAX = 2\n")},
        // Each answers alike, written otherwise: nothing needs grading again.
        {"the same answers", SetOf(kMoving, "[BV]\n8gmax=3\n"),
         SetOf("[LEGACYNV]\n05E3=0x1\n[8086]\n0416=\"9\"\n[1002]\n6738=9 ;\n", "[BV]\n8gmax=+3\n")},
        // A key without a number answers with the caller's default, as a missing one does.
        {"a key without a number against none", SetOf("[8086]\n0416=\n[legacyNV]\n05e3\n", ""), SetOf("", "")},
        {"an entry that equals the default against none", SetOf("[8086]\n0416=2\n", ""), SetOf("", "")},
        // An answer of 0 against no answer at all: the Intel board takes its default of 2.
        {"an entry of 0 against none", SetOf("[8086]\n0416=0\n", ""), SetOf("", "")},
        {"the files swapped", SetOf(kMoving, ""), SetOf("", kMoving)},
    };
    const std::vector<machine::Machine> machines = Examples();
    std::vector<const machine::Machine*> pointers;
    for (const machine::Machine& machine : machines) pointers.push_back(&machine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SetPair sets = PairSets(c.Before, c.After);
        // The second time from what the pair remembers of the reads.
        for (const char* round : {"first", "second"}) {
            SCOPED_TRACE(round);
            std::vector<ComparedGrade> graded = GradeCompared(pointers, sets);
            ASSERT_EQ(graded.size(), machines.size());
            for (size_t i = 0; i < machines.size(); ++i) {
                SCOPED_TRACE("example " + std::to_string(i));
                EXPECT_EQ(Wire(graded[i].Before), Wire(GradePc(machines[i], c.Before, false).Result));
                EXPECT_EQ(Wire(graded[i].After), Wire(GradePc(machines[i], c.After, false).Result));
            }
        }
    }
}

TEST(ComparedGrading, TheCasesMoveSomePcs) {
    // Without PCs that move, the table above would pass for grading once under either set.
    const std::vector<machine::Machine> machines = Examples();
    OverrideSet none = SetOf("", ""), moving = SetOf(kMoving, "[BV]\n8gmax=3\n");
    size_t moved = 0;
    for (const machine::Machine& machine : machines)
        moved += Wire(GradePc(machine, none, false).Result) != Wire(GradePc(machine, moving, false).Result);
    EXPECT_GE(moved, 3u);
}

}  // namespace
