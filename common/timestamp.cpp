#include "common/timestamp.h"

#include <cstdio>
#include <ctime>

std::string local_timestamp() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    char seconds[32];
    std::strftime(seconds, sizeof seconds, "%Y-%m-%d %H:%M:%S", &local);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%s.%06ld", seconds, now.tv_nsec / 1000);
    return stamp;
}
