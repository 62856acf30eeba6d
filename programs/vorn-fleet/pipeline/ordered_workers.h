// Work spread over worker processes, answers taken in input order.
//
// The simulated PC is one per process, as a real process has one PC under it, and the
// library lets one grading run at a time in a process; so PCs are graded in parallel by
// worker processes, each with a simulated PC of its own. The parent reads the input, hands
// the tasks out in batches, each to the worker with the least work waiting, and takes the
// answers back in the order of the input, so that the output is the same whatever the number
// of workers. At most a small, fixed number of batches is in flight per worker: memory does
// not grow with the input.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Returns false when there is no next task; `pcs` gets the number of PCs the task holds, by
// which tasks are batched.
using NextTask = std::function<bool(std::string* task, size_t* pcs)>;
// Runs in a worker: the answers to a task, each put into `answers` with PutBytes (worker_wire.h).
using DoTask = std::function<void(std::string_view task, std::string* answers)>;
// Runs in the parent, once per answer, in input order.
using TakeAnswer = std::function<void(std::string_view answer)>;

// With `workers` of 1 or less everything runs in this process. Returns false, with `error`
// set, when a worker could not be started or died.
bool RunInOrder(int workers, const NextTask& next, const DoTask& work, const TakeAnswer& take, std::string* error);

// The number of processors this process may run on.
int AvailableProcessors();
