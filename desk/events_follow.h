// The ports one request for runs' events follows, each with its cursor
// (POST /api/radio/events, {"follow": [{"port", "after"}, ...]}): a page keeps
// one such request open for every run it follows, as a browser opens only a
// few connections to one desk and each held request takes one.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

#include "desk/desk_answer.h"
#include "desk/radio_runs.h"

// More than the adapters a bench holds; a request that names more is refused.
inline constexpr std::size_t MAX_FOLLOWED_PORTS = 32;

struct EventsFollow {
    std::vector<FollowedRun> ports;
    DeskAnswer refusal;  // 400, naming the field, when ok is false
    bool ok = true;
};

EventsFollow events_follow_of(const nlohmann::json& body);
