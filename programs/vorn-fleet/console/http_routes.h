// The console's routes: who is let in (the token, the Host), the page and the API over the
// console's state. One request at a time reaches the state; a refused request changes nothing.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/http_request.h"

namespace console {

// Who is let in: a request carries the token (as "Authorization: Bearer TOKEN" or in the
// cookie the page sets) and a Host header that is one of Hosts, so that a page of another site
// that a browser was made to resolve to this address cannot reach the console.
struct Access {
    std::string Token;
    std::vector<std::string> Hosts;  // lower case, "ADDRESS:PORT"
};

// The Host headers that name a server listening on `address`:`port`: that, and localhost.
std::vector<std::string> AdmittedHosts(const std::string& address, int port);

// What the operator is told on listening at `address` (without a line break), "" for an
// address of this machine's loopback, which no other machine reaches.
std::string ListenWarning(const std::string& address);

extern const char kTokenCookie[];

struct ConsoleRoutes {
    Access Door;
    ConsoleState State;
    std::mutex Lock;  // one request at a time on the state
};

HttpAnswer Route(const HttpRequest& request, ConsoleRoutes& routes);

}  // namespace console
