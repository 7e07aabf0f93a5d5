// The date stamp a programmed personality is given.
#pragma once

#include <string>

// Today's local date as MM/DD/YY.
std::string local_date_stamp();
