// The Windows build's GBK conversions, through code page 936, give what the host's iconv
// conversions give (tests/support/gbk_conversion_cases.h).
#include <gtest/gtest.h>

#include <string>

#include "../support/gbk_conversion_cases.h"
#include "gbk_conversion.h"
#include "text_encoding.h"

namespace {

TEST(WineCodePage, GbkBecomesUtf8AsOnTheHost) {
    size_t count = 0;
    const GbkToUtf8Case* cases = GbkToUtf8Cases(&count);
    // A failed EXPECT_EQ does not end the loop, so one run reports each case that differs.
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(ConvertGbkToUtf8(cases[i].Gbk), cases[i].Utf8) << cases[i].What;
}

TEST(WineCodePage, Utf8BecomesGbkAsOnTheHost) {
    size_t count = 0;
    const Utf8ToGbkCase* cases = Utf8ToGbkCases(&count);
    for (size_t i = 0; i < count; ++i) {
        std::string gbk;
        EXPECT_EQ(ConvertUtf8ToGbk(cases[i].Utf8, &gbk), cases[i].Converted) << cases[i].What;
        // A refused conversion is judged by its return value alone; what it leaves in gbk is not
        // checked.
        if (cases[i].Converted) {
            EXPECT_EQ(gbk, cases[i].Gbk) << cases[i].What;
        }
    }
    // Lead byte E4 calls for two continuation bytes: B8 AD completes U+4E2D, while B8 alone is cut
    // short.
    EXPECT_TRUE(IsValidUtf8("\xE4\xB8\xAD"));
    EXPECT_FALSE(IsValidUtf8("\xE4\xB8"));
    // C0 80 would spell U+0000 in two bytes where one suffices.
    EXPECT_FALSE(IsValidUtf8("\xC0\x80")) << "an overlong form";
}

}  // namespace
