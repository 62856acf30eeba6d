// A grading's result as a worker sends it to the parent, and as the parent reads it back:
// every field is held to what the library can give, so that a damaged answer is told from a
// result. The board's keys (VendorKey, DeviceKey) are not carried: the IDs say the same.
#pragma once

#include <string>

#include "entry/grading.h"
#include "pipeline/worker_wire.h"

void PutGradingResult(std::string* record, const GradingResult& result);
bool ReadGradingResult(WireReader& record, GradingResult* result);
