// Converts between UTF-8 and GBK, passing ASCII through and leaving the rest to the platform's
// converter; checks UTF-8 and escapes control characters.
#include "text_encoding.h"

#include "gbk_conversion.h"

// ASCII first: most names are nothing else, and a population reader then never opens a
// converter.
bool Utf8ToGbk(const std::string& utf8, std::string* gbk) {
    if (IsAscii(utf8)) {
        *gbk = utf8;
        return true;
    }
    // Malformed input stops here, before the converter runs, and leaves `*gbk` as it was.
    return IsValidUtf8(utf8) && ConvertUtf8ToGbk(utf8, gbk);
}

std::string GbkToUtf8(const std::string& gbk) {
    if (IsAscii(gbk)) return gbk;
    return ConvertGbkToUtf8(gbk);
}

bool IsValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = (unsigned char)text[i];
        size_t length;
        unsigned minimum;
        unsigned codePoint;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, codePoint = lead & 0x07;
        } else {
            return false;
        }
        // A character cut off by the end of the text is invalid; this check also keeps text[i + k]
        // below in range.
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = (unsigned char)text[i + k];
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80. ED A0 80 gives
        // 0xD800, a surrogate, and F4 90 80 80 gives 0x110000, past the last code point.
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

bool IsAscii(const std::string& text) {
    for (char c : text)
        if ((unsigned char)c >= 0x80) return false;
    return true;
}

std::string EscapeControlCharacters(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        unsigned char byte = (unsigned char)c;
        if ((byte >= 0x20 && byte != 0x7F) || byte == '\t' || byte == '\n') {
            shown += c;
        } else {
            // Escape, 0x1B, becomes \x1B: the high four bits pick "1", the low four "B".
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        }
    }
    return shown;
}
