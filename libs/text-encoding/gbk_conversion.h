// The platform's half of text_encoding.h: iconv on the host, code page 936 on Windows.
// Called only for text that is not all ASCII, and for UTF-8 already found valid.
#pragma once

#include <string>

// False when a character has no GBK form.
bool ConvertUtf8ToGbk(const std::string& utf8, std::string* gbk);

// Every byte that does not start a valid GBK character becomes U+FFFD.
std::string ConvertGbkToUtf8(const std::string& gbk);
