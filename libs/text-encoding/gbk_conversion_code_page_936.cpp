// The conversions of Windows, through code page 936, giving what the host's iconv gives.
#include "gbk_conversion.h"

#include <windows.h>

namespace {

const UINT kGbk = 936;
const wchar_t kReplacement = 0xFFFD;
const unsigned char kEuroSign = 0x80;

// A GBK character of two bytes: a lead byte 0x81-0xFE, then 0x40-0xFE without 0x7F.
bool StartsDoubleByteCharacter(const std::string& text, size_t at) {
    // A lead byte at the very end has no trail byte to read.
    if (at + 1 >= text.size()) return false;
    unsigned char lead = (unsigned char)text[at], trail = (unsigned char)text[at + 1];
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

std::string Utf8OfWide(const std::wstring& wide) {
    if (wide.empty()) return "";
    // The first call only measures. As the length is passed explicitly, the count includes no
    // terminator.
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), NULL, 0, NULL, NULL);
    if (length <= 0) return "";
    std::string utf8((size_t)length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), &utf8[0], length, NULL, NULL);
    return utf8;
}

bool WideOfUtf8(const std::string& utf8, std::wstring* wide) {
    wide->clear();
    // The Windows conversion calls fail on a length of zero, so empty text is answered here as a
    // success.
    if (utf8.empty()) return true;
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), NULL, 0);
    if (length <= 0) return false;
    wide->resize((size_t)length);
    return MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &(*wide)[0], length) == length;
}

}  // namespace

std::string ConvertGbkToUtf8(const std::string& gbk) {
    std::wstring wide;
    wide.reserve(gbk.size());
    for (size_t at = 0; at < gbk.size();) {
        unsigned char c = (unsigned char)gbk[at];
        if (c < 0x80) {
            wide += (wchar_t)c;
            ++at;
            continue;
        }
        // Of the other bytes above 0x7F only 0x80, the euro sign, is a character of its own.
        int length = StartsDoubleByteCharacter(gbk, at) ? 2 : c == kEuroSign ? 1 : 0;
        // Room for two units lets a result longer than one be seen and turned down instead of
        // failing for lack of space.
        wchar_t character[2];
        // MB_ERR_INVALID_CHARS makes a pair with no assigned character fail rather than yield a
        // substitute.
        int converted =
            length == 0 ? 0 : MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data() + at, length, character, 2);
        if (converted == 1) {
            wide += character[0];
            at += (size_t)length;
        } else {
            wide += kReplacement;
            // Only one byte is passed over, so the next is examined afresh: 0x81 0x20 gives U+FFFD
            // and then a space.
            ++at;
        }
    }
    return Utf8OfWide(wide);
}

bool ConvertUtf8ToGbk(const std::string& utf8, std::string* gbk) {
    gbk->clear();
    std::wstring wide;
    if (!WideOfUtf8(utf8, &wide)) return false;
    if (wide.empty()) return true;
    BOOL usedDefault = FALSE;
    // WC_NO_BEST_FIT_CHARS stops Windows from putting a similar character in place of one that GBK
    // lacks; usedDefault then reports the loss.
    int length = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), (int)wide.size(), NULL, 0, NULL,
                                     &usedDefault);
    // Tested before the resize, so gbk is still empty when a character has no GBK form.
    if (length <= 0 || usedDefault) return false;
    gbk->resize((size_t)length);
    WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), (int)wide.size(), &(*gbk)[0], length, NULL,
                        &usedDefault);
    return !usedDefault;
}
