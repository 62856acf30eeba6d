// The reports vorn-fleet compare --json writes (docs/formats.md), read back into the
// comparisons they were written from, so that the reports of shards can be added up. A report
// is outside input: each is held to what compare can write, and one that is not is refused.
#pragma once

#include <cstddef>
#include <string>

#include "ini_profile.h"
#include "tallies/comparison.h"

// The longest report line read (some 100,000 moved PCs with their lines), and the most JSON
// values it may hold, which bounds the memory its parsing takes.
const size_t kMaxReportBytes = 64u << 20;
const size_t kMaxReportValues = 8u << 20;

// What compare can write of one PC it lists. An id is a PC input's path or a JSON line's id,
// at most a profile long, three times that as UTF-8 where its bytes were read as GBK; a
// refused PC's message is its FILE:LINE and what is wrong, held to the same. A call's
// commentary runs to some forty lines and 1,500 bytes, and to fewer than 300 lines even with
// every name the PC gives made of line breaks; a moved PC's lines are at most those of its two
// calls, each marked with its side and tier.
const size_t kMaxIdBytes = 3 * kMaxProfileBytes;
const size_t kMaxMovedPcLines = 1000;
const size_t kMaxMovedPcLineBytes = 64u << 10;

// `line`, one report without its line break, as its comparison; false with `what` set to what
// is wrong with it, naming the field ("before.dx9: ..."). The line is parsed in place, so its
// bytes are changed.
bool ParseReport(std::string& line, Comparison* report, std::string* what);
