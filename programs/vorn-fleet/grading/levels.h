// The levels each tier can have and the codes a call can return, so that every report shows
// the same rows, zeros included, and every reader refuses what lies outside them.
#pragma once

const unsigned kDx9Levels = 11;   // 0 to 10
const unsigned kDx11Levels = 10;  // 0 to 9
const int kReturnCodes[] = {0, 1, 3};
