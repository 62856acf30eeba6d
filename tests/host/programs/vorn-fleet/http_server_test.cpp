// The console's HTTP server over real sockets, with a handler that counts what reaches it:
// requests past the bounds are refused by the server before any route sees them, and a client
// that stalls holds up no other.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "console/http_server.h"
#include "raw_http.h"

namespace {

typedef std::chrono::steady_clock Clock;

using test_support::BodyOf;
using test_support::Exchange;
using test_support::ReadToEnd;
using test_support::StatusLine;

int Connect(int port) { return test_support::ConnectToLoopback(port); }

class Server : public ::testing::Test {
protected:
    void Start(const console::ServerLimits& limits) {
        std::string error;
        auto handler = [this](const console::HttpRequest& request) {
            ++served_;
            console::HttpAnswer answer;
            answer.Body = request.Method + " " + request.Path + " " + std::to_string(request.Body.size());
            return answer;
        };
        ASSERT_TRUE(console::OpenServer("127.0.0.1", 0, limits, handler, &server_, &port_, &error)) << error;
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { console::RunServer(*server_); });
    }

    void TearDown() override {
        if (server_ == nullptr) return;
        console::StopServer(*server_);
        thread_.join();
        console::CloseServer(server_);
    }

    console::HttpServer* server_ = nullptr;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> served_{0};
};

std::string Put(size_t bodyBytes, const std::string& extraHeaders = "") {
    return "PUT /api/x HTTP/1.1\r\nHost: h\r\n" + extraHeaders + "Content-Length: " + std::to_string(bodyBytes) +
           "\r\n\r\n" + std::string(bodyBytes, 'x');
}

std::string Headers(size_t count, size_t valueBytes) {
    std::string headers;
    for (size_t i = 0; i < count; ++i) headers += "X-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
    return headers;
}

// Each past a bound, and refused as JSON before it reaches a route; those just within pass.
TEST_F(Server, RequestsPastTheBoundsAreRefusedBeforeAnyRoute) {
    console::ServerLimits limits;
    limits.BodyBytes = 1000;
    limits.HeaderBytes = 2000;
    limits.Headers = 10;
    Start(limits);
    struct Case {
        const char* What;
        std::string Request;
        const char* Status;
        const char* Body;
    };
    const Case cases[] = {
        {"a body within", Put(1000), "HTTP/1.1 200 OK", "PUT /api/x 1000"},
        {"a body past", Put(1001), "HTTP/1.1 413 Payload Too Large", "{\"error\":\"the body is larger than 1000 bytes\"}\n"},
        {"headers within", Put(0, Headers(8, 10)), "HTTP/1.1 200 OK", "PUT /api/x 0"},
        {"too many headers", Put(0, Headers(9, 10)), "HTTP/1.1 431 Request Header Fields Too Large",
         "{\"error\":\"more than 10 headers\"}\n"},
        {"headers too large", Put(0, Headers(3, 700)), "HTTP/1.1 431 Request Header Fields Too Large",
         "{\"error\":\"headers larger than 2000 bytes\"}\n"},
        {"a method no route takes", "PATCH /api/x HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 404 Not Found",
         "{\"error\":\"no such page\"}\n"},
        // JSON goes as it is to a browser that would take it compressed: compressing costs more
        // than the loopback saves.
        {"a browser's GET", "GET /api/x HTTP/1.1\r\nHost: h\r\nAccept-Encoding: gzip, deflate, br\r\n\r\n",
         "HTTP/1.1 200 OK", "GET /api/x 0"},
        {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request", "{\"error\":\"not a request this server reads\"}\n"},
    };
    int reached = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string answer = Exchange(port_, c.Request);
        EXPECT_EQ(StatusLine(answer), c.Status);
        EXPECT_EQ(BodyOf(answer), c.Body);
        reached += std::string(c.Status) == "HTTP/1.1 200 OK";
    }
    EXPECT_EQ(served_, reached);
}

// More bytes than any request may take are never read: the connection is dropped.
TEST_F(Server, AConnectionThatSendsWithoutEndIsDropped) {
    console::ServerLimits limits;
    limits.BodyBytes = 1000;
    limits.HeaderBytes = 1000;
    Start(limits);
    int sock = Connect(port_);
    ASSERT_GE(sock, 0);
    std::string line = "GET /" + std::string(100, 'a');
    size_t sent = 0;
    while (sent < 1 << 20) {
        ssize_t wrote = send(sock, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (wrote <= 0) break;
        sent += (size_t)wrote;
    }
    std::string answer = ReadToEnd(sock, 3000);
    EXPECT_EQ(answer.find("(still open)"), std::string::npos) << sent;
    close(sock);
    EXPECT_EQ(served_, 0);
}

// A client that sends half a request and waits holds one thread until the time bound, and is
// then dropped; the others are answered meanwhile by the rest of the pool.
TEST_F(Server, AStalledClientHoldsUpNoOther) {
    console::ServerLimits limits;
    limits.Threads = 2;
    limits.TimeoutMs = 1500;
    Start(limits);
    int stalled = Connect(port_);
    ASSERT_GE(stalled, 0);
    std::string half = "GET /api/x HTTP/1.1\r\nHost: h\r\n";
    send(stalled, half.data(), half.size(), MSG_NOSIGNAL);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(BodyOf(Exchange(port_, "GET /api/y HTTP/1.1\r\nHost: h\r\n\r\n")), "GET /api/y 0");
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(ReadToEnd(stalled, 4000).find("(still open)"), std::string::npos);
    close(stalled);
    EXPECT_EQ(served_, 5);
}

TEST_F(Server, AnotherServerCannotTakeTheSamePort) {
    Start(console::ServerLimits());
    console::HttpServer* second = nullptr;
    int bound = 0;
    std::string error;
    EXPECT_FALSE(console::OpenServer("127.0.0.1", port_, console::ServerLimits(), nullptr, &second, &bound, &error));
    EXPECT_EQ(error.find("cannot listen on 127.0.0.1:" + std::to_string(port_)), 0u) << error;
}

}  // namespace
