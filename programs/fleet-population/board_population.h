// A population's boards: every board of the catalog given a share, and a PC drawn on one.
//
// Each vendor takes a fixed share (kVendorShares). Its boards are put in an order of
// popularity drawn from the seed, recent generations and consumer lines likelier to come
// first, and the k-th of them takes a share in proportion to 1 / (k + kShareOffset) ^
// kShareExponent. Public surveys of players' hardware fall so: a few boards of some percent
// each, then a long tail of boards a few PCs in a million have.
#pragma once

#include <random>
#include <vector>

#include "board_catalog.h"
#include "pc_values.h"

const double kShareExponent = 1.1;
const double kShareOffset = 3;

struct RankedBoards {
    std::vector<Board> Boards;       // by vendor, each vendor's in its order of popularity
    std::vector<double> Shares;      // of each board, adding up to 1
    std::vector<double> Cumulative;  // running totals of Shares
};

// The boards ranked with draws from `random`; vendors without a board leave their share to the rest.
RankedBoards RankBoards(const std::vector<Board>& catalog, std::mt19937& random);

// A PC on a board drawn by share, with what its board's generation answers (a driver failing
// now and then) and the system parts of pc_parts.h.
ProfileValues DrawBoardPc(const RankedBoards& ranked, std::mt19937& random);

// How a board's driver answers: by its generation and tier, the same on every PC.
struct BoardAnswers {
    uint32_t Shaders = 0, MemoryMB = 0, BusWidthBits = 0;
};
BoardAnswers AnswersOf(const Board& board);
