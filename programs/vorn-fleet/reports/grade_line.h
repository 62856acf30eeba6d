// The line vorn-fleet grade writes for each PC.
#pragma once

#include <string>

#include "grading/pc_grading.h"

// {"id": ..., "board": "10de:13c2", "return": 3, "dx9": 10, "dx11": 4, "scores": {...}} with
// the board as the reports name it, the scores the call computed (the DX11 pair only when that
// tier was graded), and "commentary" as UTF-8 when the grade holds one.
std::string GradeLine(const std::string& id, const PcGrade& grade, bool withCommentary);

// {"id": ..., "error": "FILE:LINE: what is wrong"}
std::string RefusedLine(const std::string& id, const std::string& error);
