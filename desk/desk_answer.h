// What an operation of the desk answers the page: a status and a JSON body,
// {"error": "...", "field": "..."} when it was refused.
#pragma once

#include <boost/beast/http/status.hpp>
#include <nlohmann/json.hpp>
#include <string>

struct DeskAnswer {
    boost::beast::http::status status = boost::beast::http::status::ok;
    nlohmann::json body = nlohmann::json::object();
};

inline DeskAnswer refused(boost::beast::http::status status, const std::string& error, const std::string& field = "") {
    DeskAnswer answer{status, {{"error", error}}};
    if (!field.empty()) answer.body["field"] = field;
    return answer;
}
