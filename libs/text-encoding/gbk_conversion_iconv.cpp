// The conversions of the host, through iconv.
#include "gbk_conversion.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Runs `from` through iconv. On a byte sequence it cannot convert it either gives up or,
// with `replacement` given, writes that and skips one byte.
bool Convert(const char* toCode, const char* fromCode, const std::string& from, const std::string* replacement,
             std::string* to) {
    iconv_t converter = iconv_open(toCode, fromCode);
    if (converter == (iconv_t)-1) return false;
    to->clear();
    char* in = const_cast<char*>(from.data());
    size_t inLeft = from.size();
    bool converted = true;
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        to->append(buffer, (size_t)(out - buffer));
        if (result != (size_t)-1 || errno == E2BIG) continue;
        if (replacement == nullptr) {
            converted = false;
            break;
        }
        to->append(*replacement);
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    return converted;
}

}  // namespace

bool ConvertUtf8ToGbk(const std::string& utf8, std::string* gbk) { return Convert("GBK", "UTF-8", utf8, nullptr, gbk); }

std::string ConvertGbkToUtf8(const std::string& gbk) {
    static const std::string kReplacement = "\xEF\xBF\xBD";
    std::string utf8;
    if (!Convert("UTF-8", "GBK", gbk, &kReplacement, &utf8)) return gbk;
    return utf8;
}
