#include "common/local_time.h"

#include <time.h>

LocalTime local_time_of(std::time_t when) {
    LocalTime local;
    ::localtime_s(&local.fields, &when);
    // The local time read as if it were UTC, less the moment: the offset, daylight saving included.
    std::tm fields = local.fields;
    local.seconds_east_of_utc = static_cast<long>(::_mkgmtime(&fields) - when);
    return local;
}
