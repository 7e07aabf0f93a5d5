// The date stamp a programmed personality is given.
#pragma once

#include <functional>
#include <string>

// Today's local date as MM/DD/YY.
std::string local_date_stamp();

// The date stamp a programmed record is given: that clock's (a test's, set
// in the tool's environment or the desk), else today's.
std::string date_stamp_of(const std::function<std::string()>& today);
