// The console's worker processes: forked once, fed requests through a pipe each way.
#include "console/held_workers.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

const int kPipeBytes = 1 << 20;

bool WriteFrame(int fd, std::string_view record) {
    if (record.size() > kMaxFrameBytes) return false;
    uint32_t length = (uint32_t)record.size();
    char head[sizeof length];
    std::memcpy(head, &length, sizeof length);
    return WriteAll(fd, head, sizeof head) && WriteAll(fd, record.data(), record.size());
}

// The next whole frame of `inbox`, reading `fd` until it has come.
bool ReadFrame(int fd, FrameInbox& inbox, std::string* frame) {
    char buffer[65536];
    for (;;) {
        std::string_view taken;
        FrameInbox::Taking taking = inbox.Take(&taken);
        if (taking == FrameInbox::Whole) return (frame->assign(taken), true);
        if (taking == FrameInbox::TooLarge) return false;
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        inbox.Add(buffer, (size_t)got);
    }
}

// Answers request after request until the console closes them: exits 0 then, 1 when they stop
// in the middle of a request or an answer cannot be written.
[[noreturn]] void Serve(int requests, int answers, const AnswerRequest& serve) {
    FrameInbox inbox;
    std::string request, answer;
    for (;;) {
        if (!ReadFrame(requests, inbox, &request)) _exit(inbox.Empty() ? 0 : 1);
        answer.clear();
        serve(request, &answer);
        if (!WriteFrame(answers, answer)) _exit(1);
    }
}

}  // namespace

bool StartHeldWorkers(int count, const AnswerRequest& serve, std::vector<HeldWorker>* workers, std::string* error) {
    // A worker that dies must not take the console with it through SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    for (int i = 0; i < count; ++i) {
        int toWorker[2], fromWorker[2];
        if (pipe(toWorker) != 0) break;
        if (pipe(fromWorker) != 0) {
            close(toWorker[0]);
            close(toWorker[1]);
            break;
        }
        fcntl(toWorker[1], F_SETPIPE_SZ, kPipeBytes);
        fcntl(fromWorker[1], F_SETPIPE_SZ, kPipeBytes);
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid < 0) {
            for (int fd : {toWorker[0], toWorker[1], fromWorker[0], fromWorker[1]}) close(fd);
            break;
        }
        if (pid == 0) {
            // Only its own two ends, so that each worker sees the end of its requests.
            for (const HeldWorker& other : *workers) {
                close(other.Requests);
                close(other.Answers);
            }
            close(toWorker[1]);
            close(fromWorker[0]);
            Serve(toWorker[0], fromWorker[1], serve);
        }
        close(toWorker[0]);
        close(fromWorker[1]);
        workers->emplace_back();
        workers->back().Pid = pid;
        workers->back().Requests = toWorker[1];
        workers->back().Answers = fromWorker[0];
    }
    if ((int)workers->size() == count) return true;
    *error = std::string("cannot start a worker process: ") + strerror(errno);
    StopHeldWorkers(*workers);
    return false;
}

bool SendRequest(HeldWorker& worker, std::string_view request) { return WriteFrame(worker.Requests, request); }

bool ReceiveAnswer(HeldWorker& worker, std::string* answer) {
    return ReadFrame(worker.Answers, worker.Incoming, answer);
}

void StopHeldWorkers(std::vector<HeldWorker>& workers) {
    for (HeldWorker& worker : workers) {
        close(worker.Requests);
        close(worker.Answers);
    }
    for (HeldWorker& worker : workers)
        while (waitpid(worker.Pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    workers.clear();
}
