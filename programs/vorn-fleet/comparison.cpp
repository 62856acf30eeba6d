/*
 * Adds up how PCs' levels change between two gradings, and separately compares two texts line by
 * line. CountPc only adds to the Comparison it is given, one PC a call. DifferingLines keeps
 * nothing between calls.
 */
#include "comparison.h"

#include <sstream>

namespace {

// A line break at the very end gives no empty last line, so texts that differ only there compare
// as equal.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void Count(Distribution& distribution, const Levels& levels) {
    ++distribution.Return[levels.Return];
    ++distribution.Dx9[levels.Dx9];
    ++distribution.Dx11[levels.Dx11];
}

}  // namespace

void CountPc(Comparison& comparison, const Levels& before, const Levels& after) {
    ++comparison.Pcs;
    Count(comparison.Before, before);
    Count(comparison.After, after);
    if (before.Dx9 != after.Dx9) {
        ++comparison.Dx9Transitions[{before.Dx9, after.Dx9}];
        ++(after.Dx9 > before.Dx9 ? comparison.Dx9Up : comparison.Dx9Down);
    }
    if (before.Dx11 != after.Dx11) {
        ++comparison.Dx11Transitions[{before.Dx11, after.Dx11}];
        ++(after.Dx11 > before.Dx11 ? comparison.Dx11Up : comparison.Dx11Down);
    }
    // Raised at most once a PC, so it need not equal the ups and downs added together.
    if (!(before == after)) ++comparison.Moved;
}

// A commentary runs to some forty lines, so the table of common subsequences stays small.
std::vector<std::string> DifferingLines(const std::string& before, const std::string& after) {
    std::vector<std::string> a = SplitLines(before), b = SplitLines(after);
    std::vector<std::vector<unsigned>> common(a.size() + 1, std::vector<unsigned>(b.size() + 1, 0));
    // Each cell holds how many lines the rests of both texts share in order. Filled from the end,
    // since a cell reads the next row and column; the extra zeros there stand for a text used up.
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<std::string> differing;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i, ++j;
        } else if (j >= b.size() || (i < a.size() && common[i + 1][j] >= common[i][j + 1])) {
            // On a tie the removal goes first: lines x, y against x, z give "-y", then "+z".
            differing.push_back("-" + a[i++]);
        } else {
            differing.push_back("+" + b[j++]);
        }
    }
    return differing;
}
