// Conversions between GBK and UTF-8 that the host's iconv and Windows' code page 936 must
// both give, so that a profile or a commentary reads the same on either side. The host tests
// hold iconv to them, the Wine tests code page 936.
#pragma once

#include <string>

struct GbkToUtf8Case {
    const char* What;
    std::string Gbk;
    std::string Utf8;  // each byte that starts no GBK character becomes U+FFFD
};

inline const GbkToUtf8Case* GbkToUtf8Cases(size_t* count) {
    static const std::string r = "\xEF\xBF\xBD";
    static const GbkToUtf8Case cases[] = {
        {"ASCII", "VEN ID: 10de\t", "VEN ID: 10de\t"},
        {"two characters", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"a lead byte at the end", "ab\xD6", "ab" + r},
        {"a lead byte before no trail byte", "\xD6" "0", r + "0"},
        {"0x80, the euro sign", "\x80" "a", "\xE2\x82\xAC" "a"},
        {"0xFF", "\xFF\xD6\xD0", r + "\xE4\xB8\xAD"},
    };
    *count = sizeof cases / sizeof cases[0];
    return cases;
}

struct Utf8ToGbkCase {
    const char* What;
    std::string Utf8;
    bool Converted;
    std::string Gbk;  // when Converted
};

inline const Utf8ToGbkCase* Utf8ToGbkCases(size_t* count) {
    static const Utf8ToGbkCase cases[] = {
        {"two characters and ASCII", "\xE4\xB8\xAD\xE6\x96\x87 GTX", true, "\xD6\xD0\xCE\xC4 GTX"},
        {"a Hangul syllable", "\xED\x95\x9C", false, ""},
        {"a character beyond the BMP", "\xF0\x9F\x98\x80", false, ""},
    };
    *count = sizeof cases / sizeof cases[0];
    return cases;
}
