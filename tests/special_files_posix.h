// What the tests need of POSIX that the standard library has not: FIFOs and
// whether this process is root (who may write any file).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

inline bool make_fifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

inline bool running_as_root() { return ::geteuid() == 0; }
