// The local time of this machine: the platform's (localtime_r on POSIX,
// localtime_s and the time-zone information on Windows).
#pragma once

#include <ctime>

struct LocalTime {
    std::tm fields{};               // the broken-down local time
    long seconds_east_of_utc = 0;  // +3600 for UTC+01:00
};

LocalTime local_time_of(std::time_t when);
