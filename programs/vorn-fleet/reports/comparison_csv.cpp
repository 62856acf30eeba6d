// A comparison as one CSV table (docs/formats.md): a row for each level of each tier, the PCs
// before and after with their shares, then a row for each moved board, its PCs moved up and
// down in each tier. The first column says which kind of row it is, so that a spreadsheet's
// filter shows either table.
#include "reports/comparison_reports.h"
#include "reports/csv_table.h"

namespace {

typedef std::vector<std::string> Fields;

const size_t kLevelFields = 8;  // table .. change; the board columns follow

template <typename Key>
std::string LevelRow(const char* tier, const std::map<Key, unsigned long>& before,
                     const std::map<Key, unsigned long>& after, Key key, unsigned long pcs) {
    unsigned long b = CountOf(before, key), a = CountOf(after, key);
    Fields row = {"levels", tier, std::to_string(key), std::to_string(b), CsvShare(b, pcs), std::to_string(a),
                  CsvShare(a, pcs), std::to_string((long long)a - (long long)b)};
    row.resize(row.size() + 9);
    return CsvRow(row);
}

// The board's PCs that moved up, then down, in a tier.
std::pair<unsigned long, unsigned long> UpAndDown(const Transitions& moves) {
    std::pair<unsigned long, unsigned long> upDown;
    for (const auto& move : moves) (move.first.second > move.first.first ? upDown.first : upDown.second) += move.second;
    return upDown;
}

}  // namespace

std::string ComparisonCsv(const Comparison& c) {
    std::string csv = kCsvStart + CsvRow({"table", "tier", "level", "before", "before_share", "after", "after_share",
                                          "change", "vendor", "device", "name", "moved", "moved_share", "dx9_up",
                                          "dx9_down", "dx11_up", "dx11_down"});
    for (int code : kReturnCodes) csv += LevelRow("return", c.Before.Return, c.After.Return, code, c.Pcs);
    for (unsigned level = 0; level < kDx9Levels; ++level) csv += LevelRow("dx9", c.Before.Dx9, c.After.Dx9, level, c.Pcs);
    for (unsigned level = 0; level < kDx11Levels; ++level)
        csv += LevelRow("dx11", c.Before.Dx11, c.After.Dx11, level, c.Pcs);
    for (const auto& board : MovedBoardsByPcs(c)) {
        const MovedBoard& b = *board.second;
        std::pair<unsigned long, unsigned long> dx9 = UpAndDown(b.Dx9Transitions), dx11 = UpAndDown(b.Dx11Transitions);
        Fields row(kLevelFields);
        row[0] = "boards";
        row.insert(row.end(), {HexId(board.first.Vendor), HexId(board.first.Device), b.Name, std::to_string(b.Pcs),
                               CsvShare(b.Pcs, c.Moved), std::to_string(dx9.first), std::to_string(dx9.second),
                               std::to_string(dx11.first), std::to_string(dx11.second)});
        csv += CsvRow(row);
    }
    return csv;
}
