// The console's HTTP server: the HTTP library's parser over connections of bounded cost. A
// fixed pool of threads serves one request a connection; a connection may send so many bytes
// and take so long before it is dropped; the connections waiting for a thread are so many, and
// past that the server stops accepting until one is free. A client that stalls or goes away
// thus holds one thread for the time bound at most.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "console/http_request.h"

namespace console {

struct ServerLimits {
    size_t Threads = 16;
    size_t Waiting = 64;          // accepted connections waiting for a thread
    size_t BodyBytes = 64 << 10;  // larger: 413
    size_t HeaderBytes = 16 << 10;
    size_t Headers = 64;          // more: 431
    int TimeoutMs = 5000;         // to read a request whole; and for each write
};

using Handler = std::function<HttpAnswer(const HttpRequest& request)>;

struct HttpServer;

// Binds `address`:`port` (port 0: a free one, put in *bound). False with `error`.
bool OpenServer(const std::string& address, int port, const ServerLimits& limits, Handler handler,
                HttpServer** server, int* bound, std::string* error);
// Serves until StopServer; false when the server failed.
bool RunServer(HttpServer& server);
// From any thread, once RunServer has started or before.
void StopServer(HttpServer& server);
void CloseServer(HttpServer* server);

}  // namespace console
