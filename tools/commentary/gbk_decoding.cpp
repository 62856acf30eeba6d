// The host's decoding, through iconv.
#include "gbk_decoding.h"

#include <cerrno>
#include <iconv.h>

namespace commentary {

namespace {

const iconv_t kNoConverter = (iconv_t)-1;

iconv_t AsIconv(void* converter) { return static_cast<iconv_t>(converter); }

// Feeds `from` through `converter`; a sequence it cannot convert is replaced by
// `replacement` and skipped one byte at a time, or, without a replacement, ends the run.
bool Convert(iconv_t converter, const std::string& from, const char* replacement, std::string* to) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    to->clear();
    char* in = const_cast<char*>(from.data());
    size_t inLeft = from.size();
    char buffer[512];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        to->append(buffer, (size_t)(out - buffer));
        if (result != (size_t)-1 || errno == E2BIG) continue;
        if (replacement == nullptr) return false;
        to->append(replacement);
        ++in;
        --inLeft;
    }
    return true;
}

}  // namespace

GbkDecoder::GbkDecoder() : converter_(iconv_open("UTF-8", "GBK")) {}

GbkDecoder::~GbkDecoder() {
    if (AsIconv(converter_) != kNoConverter) iconv_close(AsIconv(converter_));
}

std::string GbkDecoder::ToUtf8(const std::string& gbk) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    if (AsIconv(converter_) == kNoConverter) return gbk;
    std::string utf8;
    Convert(AsIconv(converter_), gbk, kReplacement, &utf8);
    return utf8;
}

bool IsValidUtf8(const std::string& text) {
    if (IsAscii(text)) return true;
    iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    if (converter == kNoConverter) return false;
    std::string ignored;
    bool valid = Convert(converter, text, nullptr, &ignored);
    iconv_close(converter);
    return valid;
}

}  // namespace commentary
