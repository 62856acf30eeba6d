// The host's GBK conversions, through iconv, give what Windows' code page 936 gives
// (gbk_conversion_cases.h).
#include <gtest/gtest.h>

#include <string>

#include "gbk_conversion_cases.h"
#include "text_encoding.h"

namespace {

// Shared case tables drive both directions, GbkToUtf8 here and Utf8ToGbk below; a failed case is
// named by its What and the rest still run.
TEST(GbkConversion, GbkBecomesUtf8AsOnWindows) {
    size_t count = 0;
    const GbkToUtf8Case* cases = GbkToUtf8Cases(&count);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(GbkToUtf8(cases[i].Gbk), cases[i].Utf8) << cases[i].What;
    }
}

TEST(GbkConversion, Utf8BecomesGbkAsOnWindows) {
    size_t count = 0;
    const Utf8ToGbkCase* cases = Utf8ToGbkCases(&count);
    for (size_t i = 0; i < count; ++i) {
        std::string gbk;
        EXPECT_EQ(Utf8ToGbk(cases[i].Utf8, &gbk), cases[i].Converted) << cases[i].What;
        // After a refused conversion the content of gbk is not checked, just the false return.
        if (cases[i].Converted) {
            EXPECT_EQ(gbk, cases[i].Gbk) << cases[i].What;
        }
    }
}

}  // namespace
