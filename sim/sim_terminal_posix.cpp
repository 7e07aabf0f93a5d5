// radiosim's line on POSIX: a pseudo-terminal (posix_openpt), stop requests
// through a signalfd.
#include "sim/sim_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "common/serial_speeds_posix.h"

// A descriptor of -1 is not open; the destructor and close_sim_terminal both go by that.
struct SimTerminalHandles {
    int master = -1;
    int keep_open = -1;     // holding the tools' side open keeps the line up between their runs
    int stop_signals = -1;  // readable once SIGINT or SIGTERM came
};

SimTerminal::SimTerminal() : handles(std::make_unique<SimTerminalHandles>()) {}
SimTerminal::SimTerminal(SimTerminal&&) noexcept = default;
SimTerminal& SimTerminal::operator=(SimTerminal&&) noexcept = default;

// A moved-from terminal has no handles, hence the null check. The symbolic link stays: only
// close_sim_terminal knows its path.
SimTerminal::~SimTerminal() {
    if (!handles) return;
    for (int fd : {handles->keep_open, handles->master, handles->stop_signals})
        if (fd >= 0) ::close(fd);
}

namespace {

// SIGINT and SIGTERM end the run at its next wait, through a descriptor.
// signalfd is Linux's; elsewhere a handler writing to a self-pipe does the same.
int stop_signal_descriptor() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Blocked signals stay pending for the signalfd to report; unblocked, their default action
    // would end the process before the link is removed.
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return ::signalfd(-1, &stop, SFD_CLOEXEC | SFD_NONBLOCK);
}

}  // namespace

// On failure the descriptors opened so far stay in the terminal, and its destructor closes them.
bool open_sim_terminal(SimTerminal& terminal, const std::string& link_path, std::string* reason) {
    SimTerminalHandles& h = *terminal.handles;
    h.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (h.master < 0 || ::grantpt(h.master) != 0 || ::unlockpt(h.master) != 0) {
        if (reason) *reason = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    terminal.device = ::ptsname(h.master);
    h.keep_open = ::open(terminal.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Without raw mode the terminal layer would echo bytes back and translate carriage returns and
    // newlines, which spoils binary traffic.
    termios raw{};
    ::tcgetattr(h.keep_open, &raw);
    ::cfmakeraw(&raw);
    ::cfsetospeed(&raw, B1200);
    ::cfsetispeed(&raw, B1200);
    ::tcsetattr(h.keep_open, TCSANOW, &raw);
    if (!link_path.empty()) {
        struct stat st {};
        // lstat looks at the link itself, so a dangling one is replaced too. An ordinary file at
        // that path is kept, and symlink then fails with EEXIST.
        if (::lstat(link_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(link_path.c_str());
        if (::symlink(terminal.device.c_str(), link_path.c_str()) != 0) {
            if (reason) *reason = "cannot link " + link_path + ": " + std::strerror(errno);
            return false;
        }
    }
    // Comes last, so after a failed open Ctrl-C still has its former effect.
    h.stop_signals = stop_signal_descriptor();
    return true;
}

unsigned sim_terminal_baud(const SimTerminal& terminal) {
    termios t{};
    // On Linux the master reports the settings made on the tools' side.
    if (::tcgetattr(terminal.handles->master, &t) != 0) return 0;
    return baud_of_termios_speed(::cfgetospeed(&t));
}

SimWake wait_for_tool(SimTerminal& terminal, int wait_ms, std::vector<std::uint8_t>& received) {
    const SimTerminalHandles& h = *terminal.handles;
    pollfd p[2] = {{h.master, POLLIN, 0}, {h.stop_signals, POLLIN, 0}};
    SimWake wake = SimWake::quiet;
    // A timeout or an interrupted poll leaves both revents at 0, which gives quiet.
    if (::poll(p, 2, wait_ms) > 0 && (p[0].revents & POLLIN)) {
        std::uint8_t buffer[256];
        const ssize_t n = ::read(h.master, buffer, sizeof buffer);
        if (n > 0) received.insert(received.end(), buffer, buffer + n);
        wake = SimWake::bytes;
    }
    // Stop wins over bytes, though bytes read in the same call are already in received. The
    // signalfd is never read, so once a stop has come every later wait returns stop as well.
    return (p[1].revents & POLLIN) ? SimWake::stop : wake;
}

bool send_to_tool(SimTerminal& terminal, std::uint8_t byte) { return ::write(terminal.handles->master, &byte, 1) == 1; }

void close_sim_terminal(SimTerminal& terminal, const std::string& link_path) {
    SimTerminalHandles& h = *terminal.handles;
    ::tcdrain(h.master);
    // Setting each to -1 keeps the destructor from closing a number that may by then belong to
    // another file.
    for (int* fd : {&h.keep_open, &h.master, &h.stop_signals}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    if (!link_path.empty()) ::unlink(link_path.c_str());
}
