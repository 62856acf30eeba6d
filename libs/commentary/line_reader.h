// Reads one line of commentary as the texts the library printed on it and writes the line
// again with each text's English in its place.
#pragma once

#include <string>
#include <vector>

namespace commentary {

// True, with the English line in `english`, when the whole of `line` (UTF-8, without its
// line break) is a run of the library's texts; trailing spaces and tabs are not needed. A line
// copied from a console, its tabs become spaces and blanks put before it, is read too when its
// blanks taken loosely leave one reading only.
bool ReadLine(const std::string& line, std::string* english);

// A text's pieces between its line breaks: "a\nb" is "a" and "b"; a text ending in a line
// break ends in an empty piece.
std::vector<std::string> SplitAtLineBreaks(const std::string& text);

}  // namespace commentary
