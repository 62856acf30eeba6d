// Worker processes that live as long as the console: each holds its share of the population
// in memory and answers the console's requests one at a time, in the order they were sent.
// Requests and answers are frames of worker_wire.h.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/worker_wire.h"

struct HeldWorker {
    pid_t Pid = -1;
    int Requests = -1;  // the console writes frames here
    int Answers = -1;   // and reads frames here
    FrameInbox Incoming;
};

// Runs in a worker: the answer to one request.
using AnswerRequest = std::function<void(std::string_view request, std::string* answer)>;

// Starts `count` workers, each serving requests with `serve` until its requests are closed.
// False with `error` when one could not be started (none is left running then).
bool StartHeldWorkers(int count, const AnswerRequest& serve, std::vector<HeldWorker>* workers, std::string* error);

// One request's frame, written whole; false when the worker is gone.
bool SendRequest(HeldWorker& worker, std::string_view request);
// The worker's next answer; false when it stopped or sent more than a frame holds.
bool ReceiveAnswer(HeldWorker& worker, std::string* answer);

// Closes the requests and waits for each worker to end.
void StopHeldWorkers(std::vector<HeldWorker>& workers);
