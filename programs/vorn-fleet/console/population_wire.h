// What the console's process and the workers that hold the population send each other, as
// records of worker_wire.h: the first number of a request says what it asks.
//
// A PC's kind is what the tallies need of it: its levels under the baseline and its result
// under the set in use, as bytes (PutGradingResult). The console keeps a count of PCs by kind,
// never the PCs: the reports are the same whichever PCs of a kind they count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/edit_state.h"
#include "grading/board_key.h"
#include "grading/pc_grading.h"
#include "pipeline/worker_wire.h"
#include "tallies/comparison.h"

namespace console {

enum Request : uint32_t {
    // Hold: the batch's number, then its tasks (EncodeInputPiece). Answered with an answer a
    // PC, as compare's workers answer (PutAnswers): kGraded, the kind, the NVIDIA name.
    kHold,
    // GradeAgain: the set's files (a count, then each name and content) and the changed entries
    // (a count, then each file, section and key). Answered with the PCs graded again, then each
    // change of kind: the kind before, the kind after and how many PCs.
    kGradeAgain,
    // ListMoved: the most to list. Answered with the held PCs whose levels differ from the
    // baseline's, in input order, each a record: its place (batch, position), then its moved
    // PC (PutMovedPc).
    kListMoved,
    // DescribeBoard: the board's vendor and device, and the most examples. Answered with the
    // entries its PCs asked for (a count, then each file, section, key and PCs) and its first
    // PCs, each a record: its place, id, the three levels and its commentary (GBK).
    kDescribeBoard,
    // EffectAlone: a set and its changed entries, as GradeAgain. The PCs whose baseline grading
    // asked for a changed entry are graded under that set, which the worker does not keep:
    // answered with the PCs graded, then each move from the baseline's levels, as the board's
    // vendor and device, the levels before and after, and how many PCs.
    kEffectAlone,
    // Settle, once the input is all held: nothing more. The machines of the PCs on the worker's
    // largest boards are kept from then on (describing a popular board's PCs from their text is
    // most of the first edit of its entry). Answered empty.
    kSettle,
};

// A PC's place in the input: the batch it came in and its position there.
struct PcPlace {
    uint32_t Batch = 0, Position = 0;
    bool operator<(const PcPlace& other) const {
        return Batch != other.Batch ? Batch < other.Batch : Position < other.Position;
    }
};

void PutLevelsOf(std::string* record, const Levels& levels);
bool ReadLevelsOf(WireReader& record, Levels* levels);

std::string KindOf(const Levels& baseline, const GradingResult& now);
// The kind's levels and result; false when it is damaged.
bool ReadKind(const std::string& kind, Levels* baseline, GradingResult* now);

void PutSet(std::string* record, const OverrideSet& set);
bool ReadSet(WireReader& record, OverrideSet* set);
void PutEntry(std::string* record, const EntryName& entry);
// A GradeAgain or EffectAlone request: the set, then its changed entries.
std::string ChangeRequest(Request request, const OverrideSet& set, const std::vector<EntryName>& changed);
bool ReadEntry(WireReader& record, EntryName* entry);

}  // namespace console
