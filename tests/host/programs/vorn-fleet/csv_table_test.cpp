// Tests the CSV fields every vorn-fleet CSV report writes: RFC 4180 quoting, and a text a
// spreadsheet would run as a formula kept as text.
#include <gtest/gtest.h>

#include "reports/csv_table.h"

TEST(CsvTable, QuotesAsRfc4180AndKeepsFormulasAsText) {
    struct Case {
        const char* Field;
        const char* Written;
    } cases[] = {
        {"GM204 [GeForce GTX 970]", "GM204 [GeForce GTX 970]"},
        {"a, \"b\"", "\"a, \"\"b\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"", ""},
        // Figures stay figures, whatever their sign.
        {"-20887", "-20887"},
        {"+3", "+3"},
        {"-0.125", "-0.125"},
        // A name from a player's driver that a spreadsheet would evaluate.
        {"=HYPERLINK(\"http://x\",\"GTX\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"GTX\"\")\""},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTAB", "'\tTAB"},
        {"-", "'-"},
    };
    for (const Case& c : cases) EXPECT_EQ(CsvRow({c.Field}), std::string(c.Written) + "\r\n") << c.Field;
    EXPECT_EQ(CsvRow({"a", "1", "=x"}), "a,1,'=x\r\n");
}
