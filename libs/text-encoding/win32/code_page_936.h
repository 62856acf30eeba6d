// GBK as Windows knows it, code page 936, for the tools' text conversions on Windows.
#pragma once

#include <string>

// UTF-8 of the GBK text; every byte that does not start a valid GBK character becomes U+FFFD,
// as the host's iconv conversion makes it.
std::string CodePage936ToUtf8(const std::string& gbk);

// False when `utf8` holds a character that code page 936 cannot write.
bool Utf8ToCodePage936(const std::string& utf8, std::string* gbk);

bool IsValidUtf8ByCodePage(const std::string& text);
