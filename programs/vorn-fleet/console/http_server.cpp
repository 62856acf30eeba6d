// The console's HTTP server over cpp-httplib's parser, with connections of bounded cost: the
// library reads each request through a stream of ours that gives it so many bytes within so
// long, and hands it to a fixed pool whose queue, when full, holds up accepting.
#include "console/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace console {

namespace {

typedef std::chrono::steady_clock Clock;

bool Wait(int sock, short events, int ms) {
    pollfd one = {sock, events, 0};
    return poll(&one, 1, ms < 0 ? 0 : ms) == 1 && (one.revents & (events | POLLHUP | POLLERR)) != 0;
}

void NameOf(int sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage address = {};
    socklen_t size = sizeof address;
    int got = peer ? getpeername(sock, (sockaddr*)&address, &size) : getsockname(sock, (sockaddr*)&address, &size);
    char text[INET6_ADDRSTRLEN] = "";
    port = 0;
    if (got == 0 && address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &((sockaddr_in*)&address)->sin_addr, text, sizeof text);
        port = ntohs(((sockaddr_in*)&address)->sin_port);
    } else if (got == 0 && address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &((sockaddr_in6*)&address)->sin6_addr, text, sizeof text);
        port = ntohs(((sockaddr_in6*)&address)->sin6_port);
    }
    ip = text;
}

// A connection as the library reads it: at most `budget` bytes, all before the deadline; each
// write within the time bound. Past either the stream fails and the library drops the request.
class BoundedStream : public httplib::Stream {
public:
    BoundedStream(int sock, const ServerLimits& limits)
        : sock_(sock), budget_(limits.HeaderBytes + limits.BodyBytes), writeMs_(limits.TimeoutMs),
          deadline_(Clock::now() + std::chrono::milliseconds(limits.TimeoutMs)) {}

    bool is_readable() const override { return Wait(sock_, POLLIN, LeftMs()); }
    bool is_writable() const override { return Wait(sock_, POLLOUT, writeMs_); }

    ssize_t read(char* ptr, size_t size) override {
        if (budget_ == 0 || !is_readable()) return -1;
        ssize_t got = recv(sock_, ptr, size < budget_ ? size : budget_, 0);
        if (got > 0) budget_ -= (size_t)got;
        return got;
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        return send(sock_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { NameOf(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { NameOf(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    int LeftMs() const {
        return (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    }

    int sock_;
    size_t budget_;
    int writeMs_;
    Clock::time_point deadline_;
};

// A fixed pool of threads; a full queue holds up the accepting thread until one is free, so
// the connections held are bounded, and the rest wait in the kernel's backlog.
class BoundedPool : public httplib::TaskQueue {
public:
    BoundedPool(size_t threads, size_t waiting) : waiting_(waiting) {
        for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
    }

    void enqueue(std::function<void()> fn) override {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [this] { return jobs_.size() < waiting_ || stopping_; });
        jobs_.push_back(std::move(fn));
        ready_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        room_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

private:
    // Jobs still queued at shutdown are run: each closes its connection.
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            room_.notify_one();
            job();
        }
    }

    size_t waiting_;
    std::vector<std::thread> threads_;
    std::deque<std::function<void()>> jobs_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    bool stopping_ = false;
};

class BoundedServer : public httplib::Server {
public:
    explicit BoundedServer(const ServerLimits& limits) : limits_(limits) {}

private:
    // One request a connection, read through the bounded stream.
    bool process_and_close_socket(socket_t sock) override {
        bool closed = false;
        bool served;
        {
            BoundedStream stream(sock, limits_);
            served = process_request(stream, true, closed, [](httplib::Request&) {});
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return served;
    }

    ServerLimits limits_;
};

// The library adds the connection's addresses as headers of its own; they are not the client's.
bool AddedByTheLibrary(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

HttpRequest RequestOf(const httplib::Request& from) {
    HttpRequest request;
    request.Method = from.method;
    request.Path = from.path;
    for (const auto& param : from.params) request.Query.insert(param);  // the first of a name stays
    for (const auto& header : from.headers)
        if (!AddedByTheLibrary(header.first)) request.Headers.push_back(header);
    request.Body = from.body;
    return request;
}

// The library compresses a body of exactly "application/json" (and text/*) for a browser that
// accepts brotli, at brotli's slowest quality: 1.8 s for the 860 KB of the boards of 2,000
// boards, where the answer itself takes 80 ms. On the loopback that costs far more than it
// saves, and the JSON is UTF-8 in any case, which the charset says and which keeps it as it is.
void Answer(const HttpAnswer& answer, httplib::Response& to) {
    to.status = answer.Status;
    for (const auto& header : answer.Headers) to.set_header(header.first, header.second);
    const std::string& type = answer.ContentType == "application/json" ? "application/json; charset=utf-8" : answer.ContentType;
    to.set_content(answer.Body, type.c_str());
}

// What the library refused before a route saw the request, said as the routes say it.
std::string WhyRefused(int status, const ServerLimits& limits) {
    switch (status) {
    case 413: return "the body is larger than " + std::to_string(limits.BodyBytes) + " bytes";
    case 414: return "the URL is too long";
    case 404: return "no such page";
    case 400: return "not a request this server reads";
    default: return "refused (" + std::to_string(status) + ")";
    }
}

bool HeadersTooLarge(const httplib::Request& request, const ServerLimits& limits, std::string* why) {
    size_t bytes = 0, count = 0;
    for (const auto& header : request.headers) {
        if (AddedByTheLibrary(header.first)) continue;
        bytes += header.first.size() + header.second.size() + 4;
        ++count;
    }
    if (count > limits.Headers)
        return (*why = "more than " + std::to_string(limits.Headers) + " headers", true);
    if (bytes > limits.HeaderBytes)
        return (*why = "headers larger than " + std::to_string(limits.HeaderBytes) + " bytes", true);
    return false;
}

}  // namespace

struct HttpServer {
    explicit HttpServer(const ServerLimits& limits) : Server(limits) {}
    BoundedServer Server;
    // The library's stop is lost when it comes before the server runs: these make it wait.
    std::atomic<bool> Started{false}, Finished{false}, Stopping{false};
};

// The connections the kernel completes and holds while the pool's queue is full. The library
// listens with a backlog of 5, so few that a burst of clients overflows it, and the kernel then
// leaves their connections half made, each retried for up to half a minute or reset: many
// clients at once would wait on the kernel's retries rather than on the server.
const int kBacklog = 128;

bool OpenServer(const std::string& address, int port, const ServerLimits& limits, Handler handler,
                HttpServer** server, int* bound, std::string* error) {
    HttpServer* made = new HttpServer(limits);
    httplib::Server& http = made->Server;
    http.new_task_queue = [limits] { return new BoundedPool(limits.Threads, limits.Waiting); };
    http.set_payload_max_length(limits.BodyBytes);
    http.set_keep_alive_max_count(1);
    // Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, with which a second
    // server on the same port would quietly share its connections.
    auto listening = std::make_shared<socket_t>(-1);
    http.set_socket_options([listening](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        *listening = sock;
    });
    http.set_read_timeout(limits.TimeoutMs / 1000, (limits.TimeoutMs % 1000) * 1000);
    http.set_write_timeout(limits.TimeoutMs / 1000, (limits.TimeoutMs % 1000) * 1000);
    auto serve = [handler, limits](const httplib::Request& request, httplib::Response& response) {
        std::string why;
        Answer(HeadersTooLarge(request, limits, &why) ? ErrorAnswer(431, why) : handler(RequestOf(request)), response);
    };
    http.Get(".*", serve);
    http.Put(".*", serve);
    http.Delete(".*", serve);
    http.Post(".*", serve);
    http.set_error_handler([limits](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty()) Answer(ErrorAnswer(response.status, WhyRefused(response.status, limits)), response);
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        Answer(ErrorAnswer(500, "the server failed on this request"), response);
    });
    bool ok = port == 0 ? (*bound = http.bind_to_any_port(address)) > 0 : http.bind_to_port(address, port);
    // Listening again on the library's socket sets its backlog.
    ok = ok && *listening >= 0 && ::listen(*listening, kBacklog) == 0;
    if (!ok) {
        delete made;
        *error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    if (port != 0) *bound = port;
    *server = made;
    return true;
}

bool RunServer(HttpServer& server) {
    server.Started = true;
    bool served = server.Stopping || server.Server.listen_after_bind();
    server.Finished = true;
    return served;
}

void StopServer(HttpServer& server) {
    server.Stopping = true;
    while (server.Started && !server.Finished) {
        if (server.Server.is_running()) {
            server.Server.stop();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CloseServer(HttpServer* server) { delete server; }

}  // namespace console
