// Work spread over worker processes, answers taken in input order.
//
// The simulated PC is one per process, as a real process has one PC under it, and the
// library lets one grading run at a time in a process; so PCs are graded in parallel by
// worker processes, each with a simulated PC of its own. The parent reads the input, hands
// each task to a worker in turn, and takes the answers back in the order of the input, so
// that the output is the same whatever the number of workers. At most a small, fixed number
// of tasks is in flight per worker: memory does not grow with the input.
#pragma once

#include <functional>
#include <string>

// Returns false when there is no next task.
using NextTask = std::function<bool(std::string* task)>;
// Runs in a worker: turns a task into its answer.
using DoTask = std::function<std::string(const std::string& task)>;
// Runs in the parent, once per task, in input order.
using TakeAnswer = std::function<void(const std::string& answer)>;

// With `workers` of 1 or less everything runs in this process. Returns false, with `error`
// set, when a worker could not be started or died.
bool RunInOrder(int workers, const NextTask& next, const DoTask& work, const TakeAnswer& take, std::string* error);

// The number of processors this process may run on.
int AvailableProcessors();
