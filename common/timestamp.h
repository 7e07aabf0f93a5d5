// The local time with microseconds, as trace files show it.
#pragma once

#include <string>

// "2026-12-22 17:09:09.454753"
std::string local_timestamp();

// The local time in ISO 8601 with its offset from UTC: "2026-12-22T17:09:09+01:00".
std::string iso8601_local_time();
