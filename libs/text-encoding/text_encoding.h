// Conversions between the UTF-8 of profiles and terminals and the GBK the library speaks.
#pragma once

#include <string>

// False when `utf8` is not valid UTF-8 or holds a character GBK cannot write.
bool Utf8ToGbk(const std::string& utf8, std::string* gbk);

// Every byte that does not start a valid GBK character becomes U+FFFD, so that a name cut
// in the middle of a character still shows everything around it.
std::string GbkToUtf8(const std::string& gbk);

bool IsValidUtf8(const std::string& text);

// ASCII reads the same in GBK and in UTF-8: such a text needs no conversion either way.
bool IsAscii(const std::string& text);

// A text as a terminal may be shown it: every C0 control character but tab and line feed
// (carriage return, escape, bell, NUL...) and DEL becomes \xHH, two capital hex digits, so
// that text from outside (a PC's id, a line of a player's file, a file name) cannot move the
// cursor, change colours or ring. Every other byte is kept, a backslash among them: the
// result is for reading, not for reading back.
std::string EscapeControlCharacters(const std::string& text);
