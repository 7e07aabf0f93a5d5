// A fresh pseudo-terminal, as radiosim makes one: its master side (the line's
// far end) and the device of its other side, the one a tool opens.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

struct PseudoTerminal {
    int master = -1;  // -1: none could be made
    std::string device;
};

inline PseudoTerminal open_pseudo_terminal() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) return {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ::close(master);
        return {};
    }
    return {master, ::ptsname(master)};
}
