#include "tool/date_stamp.h"

#include <cstdio>
#include <ctime>

#include "common/local_time.h"

std::string local_date_stamp() {
    const std::tm local = local_time_of(std::time(nullptr)).fields;
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    return text;
}

std::string date_stamp_of(const std::function<std::string()>& today) { return today ? today() : local_date_stamp(); }
