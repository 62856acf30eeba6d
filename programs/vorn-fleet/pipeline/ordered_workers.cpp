// Worker processes forked and fed tasks, their answers put back in input order.
#include "pipeline/ordered_workers.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include "pipeline/worker_wire.h"

namespace {

// Tasks travel in batches, so that a PC costs the pipes and the parent a small share of a
// system call. Each worker has a batch queued behind the one it works on, so that it never
// waits for work; a batch goes to the worker with the fewest, so that a worker that runs
// slower (a core shared with another program) gets fewer and does not hold the others back.
// Answers that have arrived wait for those before them to be taken, up to a few batches a
// worker in all.
const size_t kPcsPerBatch = 128;
const size_t kBatchBytes = 256 * 1024;
const size_t kBatchesQueuedPerWorker = 2;
const size_t kBatchesInFlightPerWorker = 4;
const int kPipeBytes = 1 << 20;

struct Worker {
    pid_t Pid = -1;
    int Tasks = -1;    // the parent writes batches of tasks here
    int Answers = -1;  // and reads batches of answers here
    std::string Outgoing;  // batches not yet wholly written
    size_t Written = 0;
    FrameInbox Incoming;   // batches of answers read and not yet taken
    size_t Sent = 0, Arrived = 0, Taken = 0;  // batches
};

// The frame of the answers to a batch of tasks; false when the batch is damaged.
bool AnswerBatch(std::string_view batch, const DoTask& work, std::string* framed) {
    WireReader tasks(batch);
    std::string_view task;
    // The frame's length is written once its answers are in.
    framed->assign(sizeof(uint32_t), '\0');
    while (!tasks.AtEnd()) {
        if (!tasks.Bytes(&task)) return false;
        work(task, framed);
    }
    uint32_t length = (uint32_t)(framed->size() - sizeof length);
    std::memcpy(&(*framed)[0], &length, sizeof length);
    return true;
}

// Answers batch after batch until the parent closes the tasks; exits 1 when they stop in the
// middle of a batch or a batch is damaged.
[[noreturn]] void ServeTasks(int tasks, int answers, const DoTask& work) {
    FrameInbox inbox;
    std::string framed;
    char buffer[65536];
    for (;;) {
        std::string_view batch;
        FrameInbox::Taking taking;
        while ((taking = inbox.Take(&batch)) == FrameInbox::Whole)
            if (!AnswerBatch(batch, work, &framed) || !WriteAll(answers, framed.data(), framed.size())) _exit(1);
        if (taking == FrameInbox::TooLarge) _exit(1);
        ssize_t got = read(tasks, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) _exit(got == 0 && inbox.Empty() ? 0 : 1);
        inbox.Add(buffer, (size_t)got);
    }
}

bool StartWorker(const DoTask& work, const std::vector<Worker>& started, Worker* worker) {
    int toWorker[2], fromWorker[2];
    if (pipe(toWorker) != 0) return false;
    if (pipe(fromWorker) != 0) {
        close(toWorker[0]);
        close(toWorker[1]);
        return false;
    }
    fcntl(toWorker[1], F_SETPIPE_SZ, kPipeBytes);
    fcntl(fromWorker[1], F_SETPIPE_SZ, kPipeBytes);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The worker keeps only its own two ends, so that each worker sees the end of its
        // tasks when the parent closes them.
        for (const Worker& other : started) {
            close(other.Tasks);
            close(other.Answers);
        }
        close(toWorker[1]);
        close(fromWorker[0]);
        ServeTasks(toWorker[0], fromWorker[1], work);
    }
    close(toWorker[0]);
    close(fromWorker[1]);
    worker->Pid = pid;
    worker->Tasks = toWorker[1];
    worker->Answers = fromWorker[0];
    return true;
}

bool StopWorkers(std::vector<Worker>& workers, bool killThem) {
    bool clean = true;
    for (Worker& worker : workers) {
        close(worker.Tasks);
        close(worker.Answers);
        if (killThem) kill(worker.Pid, SIGKILL);
        int status = 0;
        while (waitpid(worker.Pid, &status, 0) < 0 && errno == EINTR) {
        }
        clean &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    workers.clear();
    return clean;
}

}  // namespace

int AvailableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? (int)online : 1;
}

namespace {

// Takes the oldest batch of the worker's answers once it has wholly arrived; a damaged batch
// is taken as far as it can be read, and sets `broken`.
bool TakeBatch(Worker& worker, const TakeAnswer& take, bool* broken) {
    std::string_view batch;
    FrameInbox::Taking taking = worker.Incoming.Take(&batch);
    if (taking == FrameInbox::Partial) return false;
    ++worker.Taken;
    WireReader answers(batch);
    std::string_view answer;
    while (taking == FrameInbox::Whole && !answers.AtEnd() && answers.Bytes(&answer)) take(answer);
    if (taking == FrameInbox::TooLarge || !answers.AtEnd()) *broken = true;
    return true;
}

// The worker the next batch goes to: of those with room in their queue, the one with the
// fewest batches it has not answered, the first after `after` among equals; none (the
// count) when every queue is full.
size_t NextWorker(const std::vector<Worker>& workers, size_t after) {
    size_t best = workers.size();
    for (size_t step = 1; step <= workers.size(); ++step) {
        size_t i = (after + step) % workers.size();
        size_t queued = workers[i].Sent - workers[i].Arrived;
        bool fewer = best == workers.size() || queued < workers[best].Sent - workers[best].Arrived;
        if (queued < kBatchesQueuedPerWorker && fewer) best = i;
    }
    return best;
}

// Moves bytes both ways without ever blocking: a worker may be waiting for the parent to read
// its answers while the parent has tasks for it.
bool ExchangeBytes(std::vector<Worker>& workers) {
    std::vector<pollfd> polls;
    for (Worker& worker : workers) {
        polls.push_back({worker.Tasks, (short)(worker.Outgoing.empty() ? 0 : POLLOUT), 0});
        polls.push_back({worker.Answers, (short)(worker.Sent > worker.Arrived ? POLLIN : 0), 0});
    }
    if (poll(polls.data(), polls.size(), -1) < 0) return errno == EINTR;
    char buffer[65536];
    for (size_t i = 0; i < workers.size(); ++i) {
        Worker& worker = workers[i];
        if (polls[2 * i].revents & (POLLOUT | POLLERR | POLLHUP)) {
            ssize_t written = write(worker.Tasks, worker.Outgoing.data() + worker.Written,
                                    worker.Outgoing.size() - worker.Written);
            if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
            if (written > 0) worker.Written += (size_t)written;
            if (worker.Written == worker.Outgoing.size()) {
                worker.Outgoing.clear();
                worker.Written = 0;
            }
        }
        if (polls[2 * i + 1].revents & (POLLIN | POLLERR | POLLHUP)) {
            ssize_t got = read(worker.Answers, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return false;
            if (got > 0) {
                worker.Incoming.Add(buffer, (size_t)got);
                worker.Arrived = worker.Taken + worker.Incoming.Arrived();
            }
        }
    }
    return true;
}

}  // namespace

bool RunInOrder(int workerCount, const NextTask& next, const DoTask& work, const TakeAnswer& take,
                std::string* error) {
    std::string task, answers;
    size_t pcs;
    if (workerCount <= 1) {
        while (next(&task, &pcs)) {
            answers.clear();
            work(task, &answers);
            WireReader each(answers);
            std::string_view answer;
            while (!each.AtEnd() && each.Bytes(&answer)) take(answer);
        }
        return true;
    }
    // A worker that dies must not take the parent with it through SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    std::vector<Worker> workers;
    for (int i = 0; i < workerCount; ++i) {
        Worker worker;
        if (!StartWorker(work, workers, &worker)) {
            StopWorkers(workers, true);
            *error = std::string("cannot start a worker process: ") + strerror(errno);
            return false;
        }
        workers.push_back(worker);
    }
    for (Worker& worker : workers) {
        fcntl(worker.Tasks, F_SETFL, fcntl(worker.Tasks, F_GETFL) | O_NONBLOCK);
        fcntl(worker.Answers, F_SETFL, fcntl(worker.Answers, F_GETFL) | O_NONBLOCK);
    }
    // The worker of each batch in flight, oldest first: each worker answers its batches in the
    // order it got them, so taking them in this order takes the answers in input order.
    std::deque<size_t> inFlight;
    const size_t window = kBatchesInFlightPerWorker * workers.size();
    size_t lastWorker = workers.size() - 1;
    bool more = true, broken = false;
    while (!broken) {
        while (more && inFlight.size() < window) {
            size_t chosen = NextWorker(workers, lastWorker);
            if (chosen == workers.size()) break;
            // The batch is framed in place: its length is written once its tasks are in.
            Worker& worker = workers[chosen];
            size_t start = worker.Outgoing.size(), batchPcs = 0;
            worker.Outgoing.append(sizeof(uint32_t), '\0');
            while (batchPcs < kPcsPerBatch && worker.Outgoing.size() - start < kBatchBytes &&
                   (more = next(&task, &pcs))) {
                PutBytes(&worker.Outgoing, task);
                batchPcs += pcs;
            }
            if (worker.Outgoing.size() == start + sizeof(uint32_t)) {
                worker.Outgoing.resize(start);
                break;
            }
            uint32_t length = (uint32_t)(worker.Outgoing.size() - start - sizeof length);
            std::memcpy(&worker.Outgoing[start], &length, sizeof length);
            ++worker.Sent;
            inFlight.push_back(chosen);
            lastWorker = chosen;
        }
        bool took = false;
        while (!inFlight.empty() && TakeBatch(workers[inFlight.front()], take, &broken)) {
            inFlight.pop_front();
            took = true;
        }
        if (!more && inFlight.empty()) break;
        // Answers taken make room for more tasks before anything is waited for.
        if (took) continue;
        if (!ExchangeBytes(workers)) break;
    }
    bool finished = !more && inFlight.empty() && !broken;
    bool clean = StopWorkers(workers, !finished);
    if (finished && clean) return true;
    *error = "a worker process stopped before its work was done";
    return false;
}
