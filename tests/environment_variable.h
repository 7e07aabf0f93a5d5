// Sets an environment variable of the test's own process, or with nullptr
// removes it; one file per platform (environment_variable_posix.cpp,
// environment_variable_windows.cpp).
#pragma once

void set_environment_variable(const char* name, const char* value);
