// The compare view of the console's page, written by compare's own page writer from the report
// the held population gives, so that what the console shows of the pending edits is what
// `vorn-fleet compare --html` would save for them.
#pragma once

#include <string>
#include <vector>

namespace console {

// The sections of compare's page for `report`, one line of `vorn-fleet compare --json` over
// `inputs` (which the report does not name, and the verdict does). False with `error` saying
// what is wrong when the report is not one compare writes.
bool CompareView(std::string report, const std::vector<std::string>& inputs, std::string* html, std::string* error);

}  // namespace console
