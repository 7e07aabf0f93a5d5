#include "desk/events_follow.h"

#include <string>

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

EventsFollow refusal(const std::string& why, const std::string& field) {
    return {{}, refused(http::status::bad_request, why, field), false};
}

}  // namespace

EventsFollow events_follow_of(const json& body) {
    const auto follow = body.find("follow");
    if (follow == body.end() || !follow->is_array() || follow->empty())
        return refusal("follow must list the ports followed: [{\"port\": \"...\", \"after\": 0}, ...]", "follow");
    if (follow->size() > MAX_FOLLOWED_PORTS)
        return refusal("follow names " + std::to_string(follow->size()) + " ports; one request follows at most " +
                           std::to_string(MAX_FOLLOWED_PORTS),
                       "follow");
    EventsFollow followed;
    for (std::size_t i = 0; i < follow->size(); ++i) {
        const json& port = (*follow)[i];
        const std::string field = "follow[" + std::to_string(i) + "]";
        if (!port.is_object() || !port.contains("port") || !port["port"].is_string())
            return refusal(field + ".port must be a string", field + ".port");
        if (!port.contains("after") || !port["after"].is_number_unsigned())
            return refusal(field + ".after must be a count of events, 0 or more", field + ".after");
        followed.ports.push_back({port["port"].get<std::string>(), port["after"].get<std::size_t>()});
    }
    return followed;
}
