// A comparison as one CSV table (docs/formats.md): a row for each level of each tier, the PCs
// before and after with their shares, then a row for each moved board: its PCs, those moved, up and
// down in each tier. The first column says which kind of row it is, so that a spreadsheet's
// filter shows either table.
#include "reports/comparison_reports.h"
#include "reports/csv_table.h"

namespace {

typedef std::vector<std::string> Fields;

const Fields kColumns = {"table", "tier", "level", "before", "before_share", "after", "after_share", "change",
                         "vendor", "device", "name", "board_pcs", "moved", "moved_share", "board_moved_share",
                         "dx9_up", "dx9_down", "dx11_up", "dx11_down"};
const size_t kLevelFields = 8;  // table .. change; the board columns follow

template <typename Key>
std::string LevelRow(const char* tier, const std::map<Key, unsigned long>& before,
                     const std::map<Key, unsigned long>& after, Key key, unsigned long pcs) {
    unsigned long b = CountOf(before, key), a = CountOf(after, key);
    Fields row = {"levels", tier, std::to_string(key), std::to_string(b), CsvShare(b, pcs), std::to_string(a),
                  CsvShare(a, pcs), std::to_string((long long)a - (long long)b)};
    row.resize(kColumns.size());
    return CsvRow(row);
}

}  // namespace

std::string ComparisonCsv(const Comparison& c) {
    std::string csv = kCsvStart + CsvRow(kColumns);
    for (int code : kReturnCodes) csv += LevelRow("return", c.Before.Return, c.After.Return, code, c.Pcs);
    for (unsigned level = 0; level < kDx9Levels; ++level) csv += LevelRow("dx9", c.Before.Dx9, c.After.Dx9, level, c.Pcs);
    for (unsigned level = 0; level < kDx11Levels; ++level)
        csv += LevelRow("dx11", c.Before.Dx11, c.After.Dx11, level, c.Pcs);
    for (const auto& board : MovedBoardsByPcs(c)) {
        const MovedBoard& b = *board.second;
        UpDownPcs dx9 = UpAndDown(b.Dx9Transitions), dx11 = UpAndDown(b.Dx11Transitions);
        unsigned long graded = BoardPcsOf(c, board.first);
        Fields row(kLevelFields);
        row[0] = "boards";
        row.insert(row.end(), {HexId(board.first.Vendor), HexId(board.first.Device), b.Name, std::to_string(graded),
                               std::to_string(b.Pcs), CsvShare(b.Pcs, c.Moved), CsvShare(b.Pcs, graded),
                               std::to_string(dx9.Up), std::to_string(dx9.Down), std::to_string(dx11.Up),
                               std::to_string(dx11.Down)});
        csv += CsvRow(row);
    }
    return csv;
}
