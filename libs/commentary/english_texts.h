// Every text the library prints, as its format string in UTF-8, paired with the English
// text support staff read in its place.
#pragma once

#include <cstddef>

namespace commentary {

struct EnglishText {
    // Both keep the line breaks (\n) and tabs of the library's text at the same places and
    // the same conversions in the same order, so that a line of commentary becomes one line
    // of English carrying the same values.
    const char* Chinese;
    const char* English;
};

extern const EnglishText kEnglishTexts[];
extern const size_t kEnglishTextCount;

}  // namespace commentary
