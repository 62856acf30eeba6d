// The conversions of Windows, through code page 936.
#include "../gbk_conversion.h"

#include "code_page_936.h"

bool ConvertUtf8ToGbk(const std::string& utf8, std::string* gbk) { return Utf8ToCodePage936(utf8, gbk); }

std::string ConvertGbkToUtf8(const std::string& gbk) { return CodePage936ToUtf8(gbk); }
