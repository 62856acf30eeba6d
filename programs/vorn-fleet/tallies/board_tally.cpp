// Graded PCs counted into their boards' tallies.
#include "tallies/board_tally.h"

#include <algorithm>

namespace {

// NVAPI copies at most this many bytes of a name.
const size_t kNvidiaNameBytes = 64;

LimitedBy LimitOf(unsigned graphics, unsigned system) {
    if (graphics < system) return LimitedByGraphics;
    return system < graphics ? LimitedBySystem : LimitedByBoth;
}

// A tier that was not graded still counts, at level 0 and under RouteNotGraded, so Levels and
// Routes each add up to the PCs counted; GateFailed and Limited take graded tiers only. The array
// indexes are not checked: level must be below kDx9Levels and the route's name below kRouteNames.
void CountTier(TierTally& tally, bool graded, unsigned level, const GraphicsRoute& route, unsigned graphics,
               unsigned system, unsigned long pcs) {
    tally.Levels[graded ? level : 0] += pcs;
    tally.Routes[graded ? route.Name : RouteNotGraded] += pcs;
    if (!graded) return;
    if (route.GateFailed) tally.GateFailed += pcs;
    tally.Limited[LimitOf(graphics, system)] += pcs;
}

// Each figure goes to the population and to the board in one pass, so the population's tiers stay
// the sum of the boards'.
void CountTiers(BoardsTally& whole, BoardTally& board, const GradingResult& r, unsigned long pcs) {
    for (TierTally* tier : {&whole.Dx9, &board.Dx9})
        CountTier(*tier, true, r.Dx9Level, r.Dx9Route, r.Dx9Graphics, r.Dx9System, pcs);
    for (TierTally* tier : {&whole.Dx11, &board.Dx11})
        CountTier(*tier, r.Dx11Graded, r.Dx11Level, r.Dx11Route, r.Dx11Graphics, r.Dx11System, pcs);
}

// Both tiers read the same entry of the board, so a PC counts once whichever read it.
void CountEntry(BoardsTally& whole, BoardTally& board, const GradingResult& r, unsigned long pcs) {
    // The DX9 route is asked first, and the DX11 route only if that tier was graded. When both
    // read the entry, the DX9 one alone is counted.
    const GraphicsRoute* read = r.Dx9Route.ReadOverride                    ? &r.Dx9Route
                                : r.Dx11Graded && r.Dx11Route.ReadOverride ? &r.Dx11Route
                                                                           : nullptr;
    if (read == nullptr) return;
    if (read->Entry == EntryInFile) {
        board.Overrides[read->OverrideValue] += pcs;
    } else if (read->Entry == EntryMissing) {
        board.Defaults += pcs;
        whole.Defaults += pcs;
    }
}

// Once kMaxNamesKept different names are held, a new one is dropped while the held ones go on
// counting, so the names' PCs can add up to less than the board's.
void CountName(BoardTally& board, const std::string& name, unsigned long pcs) {
    if (name.empty()) return;
    for (auto& seen : board.NvidiaNames)
        if (seen.first == name) return (void)(seen.second += pcs);
    if (board.NvidiaNames.size() < kMaxNamesKept) board.NvidiaNames.emplace_back(name, pcs);
}

using Listed = std::vector<std::pair<BoardKey, const BoardTally*>>;

// The boards, for which `count` is not 0, by it, most first, then by ID.
template <typename Count>
Listed SortedBy(const BoardsTally& tally, Count count) {
    Listed boards;
    for (const auto& board : tally.Boards)
        if (count(board.second) > 0) boards.emplace_back(board.first, &board.second);
    // The map hands the boards over in key order and the stable sort keeps that order among equal
    // counts. The pointers lead into the tally's own map, so the list must not outlive it.
    std::stable_sort(boards.begin(), boards.end(), [&count](const Listed::value_type& a, const Listed::value_type& b) {
        return count(*a.second) > count(*b.second);
    });
    return boards;
}

}  // namespace

std::string NvidiaNameOf(const machine::Machine& machine) {
    const machine::Nvapi& driver = machine.NvidiaDriver;
    if (!driver.DllPresent || driver.InitializeStatus != NVAPI_OK || driver.NameStatus != NVAPI_OK) return "";
    // Cut to the byte limit first, then at the first NUL; with no NUL, find gives npos and the
    // whole cut name stays.
    std::string name = driver.FullName.substr(0, kNvidiaNameBytes);
    return name.substr(0, name.find('\0'));
}

bool CountBoardPc(BoardsTally& tally, const GradingResult& result, const std::string& nvidiaName, unsigned long pcs) {
    BoardKey key = BoardOf(result);
    auto found = tally.Boards.find(key);
    if (found == tally.Boards.end()) {
        // Only a new board can be turned away, and before any counter moves; boards already held
        // go on counting when the tally is full.
        if (tally.Boards.size() >= kMaxBoards) return false;
        found = tally.Boards.emplace(key, BoardTally()).first;
    }
    BoardTally& board = found->second;
    tally.Pcs += pcs;
    board.Pcs += pcs;
    CountTiers(tally, board, result, pcs);
    CountEntry(tally, board, result, pcs);
    if (key.Vendor == VendorNvidia) CountName(board, nvidiaName, pcs);
    return true;
}

Listed BoardsByPcs(const BoardsTally& tally) {
    return SortedBy(tally, [](const BoardTally& board) { return board.Pcs; });
}

Listed BoardsByDefaults(const BoardsTally& tally) {
    return SortedBy(tally, [](const BoardTally& board) { return board.Defaults; });
}

std::string MostSeenName(const BoardTally& board) {
    const std::pair<std::string, unsigned long>* most = nullptr;
    // Strictly greater keeps the earlier name on a tie: counts of 5, 7 and 7 give the second.
    for (const auto& name : board.NvidiaNames)
        if (most == nullptr || name.second > most->second) most = &name;
    return most == nullptr ? "" : most->first;
}
