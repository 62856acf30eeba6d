// A client of the console's server that writes the request's bytes itself, so that the tests
// can send what no ordinary client would (half a request, too many headers, a foreign Host).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace test_support {

// `host`: one of the loopback's addresses (127.0.0.0/8), 127.0.0.1 unless said.
inline int ConnectToLoopback(int port, const char* host = "127.0.0.1") {
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    if (inet_pton(AF_INET, host, &address.sin_addr) != 1) {
        close(sock);
        return -1;
    }
    if (connect(sock, (sockaddr*)&address, sizeof address) != 0) {
        close(sock);
        return -1;
    }
    return sock;
}

// What the server answers on `sock` until it closes the connection; "(still open)" is added
// when it has not within `ms`.
inline std::string ReadToEnd(int sock, int ms) {
    typedef std::chrono::steady_clock Clock;
    std::string answer;
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd one = {sock, POLLIN, 0};
        if (left <= 0 || poll(&one, 1, left) != 1) return answer + "(still open)";
        char buffer[4096];
        ssize_t got = recv(sock, buffer, sizeof buffer, 0);
        if (got <= 0) return answer;
        answer.append(buffer, (size_t)got);
    }
}

// The answer to `request`, sent whole (as much of it as the server takes).
inline std::string Exchange(int port, const std::string& request, int ms = 5000, const char* host = "127.0.0.1") {
    int sock = ConnectToLoopback(port, host);
    if (sock < 0) return "(no connection)";
    send(sock, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer = ReadToEnd(sock, ms);
    close(sock);
    return answer;
}

inline std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

inline std::string BodyOf(const std::string& answer) {
    size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}

}  // namespace test_support
