// A request and its answer as the console's routes see them: plain records, apart from the
// HTTP library, so that the routes can be held to account without a socket.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace console {

struct HttpRequest {
    std::string Method;  // GET, PUT, DELETE, POST
    std::string Path;    // decoded, without the query
    std::map<std::string, std::string> Query;  // decoded; the first of a repeated name
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
};

struct HttpAnswer {
    int Status = 200;
    std::string ContentType = "application/json";
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;
};

// The value of the header `name` (case-insensitive), "" when there is none; `found` says
// whether there was one.
std::string HeaderOf(const HttpRequest& request, const std::string& name, bool* found = nullptr);

// {"error":"WHAT"} with `status`.
HttpAnswer ErrorAnswer(int status, const std::string& what);

}  // namespace console
