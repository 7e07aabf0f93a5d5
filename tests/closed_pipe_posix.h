// A stream into a pipe whose reader has gone, as when head has read what it
// wanted; SIGPIPE is ignored (as the tools' mains do) so a write fails with EPIPE.
#pragma once

#include <unistd.h>

#include <csignal>
#include <cstdio>

inline std::FILE* closed_pipe() {
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    if (::pipe(ends) != 0) return nullptr;
    ::close(ends[0]);
    return ::fdopen(ends[1], "w");
}
