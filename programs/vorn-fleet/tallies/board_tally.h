// What the boards of a population get: for each board, how many PCs it has, their levels, the
// routes the scorers took, the board's entry in evalPerformance.ini as it applied, and which
// side limits each level. Memory grows with the boards, never with the PCs.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "entry/grading.h"
#include "grading/board_key.h"
#include "grading/levels.h"
#include "grading/route_table.h"
#include "sim.h"

// Which score a level is: the graphics score below the system score, the system score below
// the graphics score, or both alike.
enum LimitedBy { LimitedByGraphics, LimitedBySystem, LimitedByBoth };

struct TierTally {
    // PCs at each level, 0 first (DX11 has one level fewer); a tier not graded is level 0.
    std::array<unsigned long, kDx9Levels> Levels{};
    std::array<unsigned long, kRouteNames> Routes{};  // PCs by route; RouteNotGraded for a tier not graded
    unsigned long GateFailed = 0;                     // PCs whose board the DX11 gate refused
    std::array<unsigned long, 3> Limited{};           // graded PCs by LimitedBy
};

// The most different NVIDIA names a board keeps: its name is the one most PCs report of these,
// the first ones it met.
const size_t kMaxNamesKept = 4;

struct BoardTally {
    unsigned long Pcs = 0;
    TierTally Dx9, Dx11;
    // PCs whose routes read the board's entry, by the value the file gave, and those that got
    // the default because the file had none.
    std::map<uint32_t, unsigned long> Overrides;
    unsigned long Defaults = 0;
    std::vector<std::pair<std::string, unsigned long>> NvidiaNames;  // the name, its PCs
    std::string Name;  // once named (NameBoards)
};

struct BoardsTally {
    std::string Folder;  // the override files' folder, as given
    unsigned long Pcs = 0;
    unsigned long Refused = 0;
    unsigned long Defaults = 0;  // PCs one of whose routes got the default for the board's entry
    TierTally Dx9, Dx11;         // the whole population
    std::map<BoardKey, BoardTally> Boards;
};

// The name NVAPI gives the PC's board, as its description says the driver answers it ("" when
// it answers none); only the names of NVIDIA boards are counted.
std::string NvidiaNameOf(const machine::Machine& machine);

// Counts a graded PC in (or `pcs` alike, for a tally kept by kinds of PC); false, counting
// nothing, when its board would be one past kMaxBoards.
bool CountBoardPc(BoardsTally& tally, const GradingResult& result, const std::string& nvidiaName,
                  unsigned long pcs = 1);

// The boards by PCs, most first, then by ID.
std::vector<std::pair<BoardKey, const BoardTally*>> BoardsByPcs(const BoardsTally& tally);
// The boards whose PCs got a default, by how many did, most first, then by ID.
std::vector<std::pair<BoardKey, const BoardTally*>> BoardsByDefaults(const BoardsTally& tally);

// The NVIDIA name most PCs of the board gave (the first of those tied), or "".
std::string MostSeenName(const BoardTally& board);
