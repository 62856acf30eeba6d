// The request's headers looked up as HTTP means them, and the one shape of an error answer.
#include "console/http_request.h"

#include <strings.h>

#include "reports/json_writer.h"

namespace console {

std::string HeaderOf(const HttpRequest& request, const std::string& name, bool* found) {
    for (const auto& header : request.Headers) {
        if (strcasecmp(header.first.c_str(), name.c_str()) != 0) continue;
        if (found != nullptr) *found = true;
        return header.second;
    }
    if (found != nullptr) *found = false;
    return "";
}

HttpAnswer ErrorAnswer(int status, const std::string& what) {
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    json.StartObject();
    json.Key("error");
    JsonString(json, what);
    json.EndObject();
    HttpAnswer answer;
    answer.Status = status;
    answer.Body = std::string(buffer.GetString(), buffer.GetSize()) + "\n";
    return answer;
}

}  // namespace console
