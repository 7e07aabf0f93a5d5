// The local time with microseconds, as trace files show it.
#pragma once

#include <string>

// "2026-12-22 17:09:09.454753"
std::string local_timestamp();
