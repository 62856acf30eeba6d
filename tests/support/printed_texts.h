// The texts a program of this project can print, found in its sources rather than listed
// by hand, so that a text added to the library shows up without anyone remembering it.
#pragma once

#include <string>
#include <vector>

struct PrintedText {
    std::string Text;   // the literal's bytes, escapes resolved, as written in the UTF-8 source
    std::string Where;  // FILE:LINE
};

struct PrintedTextScan {
    std::vector<PrintedText> Texts;
    std::vector<std::string> Problems;  // FILE:LINE: what the scan could not read
};

// A text is every string literal of a statement that calls `printFunction`, except a bare
// "%s" format (its argument is the text), and every literal that holds a character outside
// ASCII, wherever it stands: the library's Chinese tables of texts printed through %s.
// Comments are skipped; adjacent literals are one literal.
PrintedTextScan FindPrintedTexts(const std::string& source, const std::string& fileName,
                                 const std::string& printFunction);
