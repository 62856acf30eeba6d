// Every board as a row of CSV (docs/formats.md): the JSON report's counts of the board, each
// level's and route's beside its share of the board's PCs, and the board's of the population's.
#include "reports/boards_reports.h"
#include "reports/csv_table.h"

namespace {

typedef std::vector<std::string> Fields;

// A count's column, `name`, and its share's beside it.
void CountColumns(Fields& header, const std::string& name) {
    header.push_back(name);
    header.push_back(name + "_share");
}

void Count(Fields& row, unsigned long count, unsigned long total) {
    row.push_back(std::to_string(count));
    row.push_back(CsvShare(count, total));
}

// The columns of a tier: its levels, its routes, then which side limits it.
void TierHeader(Fields& header, const char* tier, Tier which, unsigned levels) {
    for (unsigned level = 0; level < levels; ++level) CountColumns(header, std::string(tier) + "_level_" + std::to_string(level));
    for (GraphicsRouteName route : RoutesOf(which)) CountColumns(header, std::string(tier) + "_route_" + RouteLabel(route));
    for (const char* side : {"graphics", "system", "both"}) header.push_back(std::string(tier) + "_limited_" + side);
}

void TierFields(Fields& row, Tier which, const TierTally& tier, unsigned levels, unsigned long pcs) {
    for (unsigned level = 0; level < levels; ++level) Count(row, tier.Levels[level], pcs);
    for (GraphicsRouteName route : RoutesOf(which)) Count(row, tier.Routes[route], pcs);
    for (unsigned long limited : tier.Limited) row.push_back(std::to_string(limited));
}

// The values the board's entry gave and their PCs: "9:12 5:1".
std::string Overrides(const BoardTally& board) {
    std::string text;
    for (const auto& value : board.Overrides)
        text += (text.empty() ? "" : " ") + std::to_string(value.first) + ":" + std::to_string(value.second);
    return text;
}

}  // namespace

std::string BoardsCsv(const BoardsTally& t) {
    Fields header = {"vendor", "device", "name"};
    CountColumns(header, "pcs");
    TierHeader(header, "dx9", TierDx9, kDx9Levels);
    TierHeader(header, "dx11", TierDx11, kDx11Levels);
    header.insert(header.end(), {"gate_failed", "defaults", "overrides"});
    std::string csv = kCsvStart + CsvRow(header);
    for (const auto& board : BoardsByPcs(t)) {
        const BoardTally& b = *board.second;
        Fields row = {HexId(board.first.Vendor), HexId(board.first.Device), b.Name};
        Count(row, b.Pcs, t.Pcs);
        TierFields(row, TierDx9, b.Dx9, kDx9Levels, b.Pcs);
        TierFields(row, TierDx11, b.Dx11, kDx11Levels, b.Pcs);
        row.insert(row.end(), {std::to_string(b.Dx11.GateFailed), std::to_string(b.Defaults), Overrides(b)});
        csv += CsvRow(row);
    }
    return csv;
}
