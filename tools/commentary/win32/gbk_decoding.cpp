// The decoding of Windows, through code page 936.
#include "../gbk_decoding.h"

#include "code_page_936.h"

namespace commentary {

GbkDecoder::GbkDecoder() : converter_(nullptr) {}

GbkDecoder::~GbkDecoder() {}

std::string GbkDecoder::ToUtf8(const std::string& gbk) { return CodePage936ToUtf8(gbk); }

bool IsValidUtf8(const std::string& text) { return IsAscii(text) || IsValidUtf8ByCodePage(text); }

}  // namespace commentary
