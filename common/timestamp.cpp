/*
 * Turns the present moment into local-time text, once with microseconds and once in ISO 8601 with
 * the UTC offset. Each function reads the clock once, has local_time_of split the whole seconds
 * into calendar fields, and appends by hand what strftime is not asked for.
 */
#include "common/timestamp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/local_time.h"

std::string local_timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The fraction comes from the same reading as the seconds; a second look at the clock could
    // fall into the next second.
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now - std::chrono::system_clock::from_time_t(seconds));
    const LocalTime local = local_time_of(seconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local.fields);
    char stamp[80];
    // Six digits with leading zeros: 4753 microseconds give ".004753", not ".4753".
    std::snprintf(stamp, sizeof stamp, "%s.%06ld", text, static_cast<long>(micros.count()));
    return stamp;
}

std::string iso8601_local_time() {
    const LocalTime local = local_time_of(std::time(nullptr));
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local.fields);
    // The extended form of the date wants its offset as +01:00.
    const long offset_minutes = std::labs(local.seconds_east_of_utc) / 60;
    char offset[32];
    // The sign is chosen apart because labs dropped it: -12600 seconds give 210 minutes, so
    // "-03:30".
    std::snprintf(offset, sizeof offset, "%c%02ld:%02ld", local.seconds_east_of_utc < 0 ? '-' : '+',
                  offset_minutes / 60, offset_minutes % 60);
    return std::string(text) + offset;
}
