// A worker's share of the held population: its PCs kept after their grading, with what each
// grading asked of the override files, and its answers to the console's requests.
#pragma once

#include <string>
#include <string_view>

#include "grading/pc_grading.h"

namespace console {

// The worker's answer to one request of population_wire.h; a damaged request is answered
// with nothing, which the console takes for a worker gone wrong.
void AnswerHolderRequest(const OverrideSet& baseline, std::string_view request, std::string* answer);

}  // namespace console
