/*
 * One localtime_r call gives both the fields and the offset, daylight saving included.
 */
#include "common/local_time.h"

#include <time.h>

LocalTime local_time_of(std::time_t when) {
    LocalTime local;
    ::localtime_r(&when, &local.fields);
    local.seconds_east_of_utc = local.fields.tm_gmtoff;
    return local;
}
