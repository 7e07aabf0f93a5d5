#include "link/serial_port_list.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/pseudo_terminal_posix.h"

namespace {

// Child processes that hold descriptors the parent hands them until the
// parent lets them go: each ends when the pipe they block on is closed.
class Holders {
public:
    Holders() {
        if (::pipe(release_) != 0) std::abort();
    }
    ~Holders() {
        ::close(release_[1]);
        for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
        ::close(release_[0]);
    }
    // A child that keeps every descriptor but those in `closed`; returns once
    // it has closed them.
    pid_t start(const std::vector<int>& closed) {
        int ready[2];
        if (::pipe(ready) != 0) std::abort();
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (const int fd : closed) ::close(fd);
            ::close(release_[1]);
            ::close(ready[0]);
            ::close(ready[1]);  // the parent reads the end of the pipe: ready
            char byte;
            while (::read(release_[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte;
        ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        pids_.push_back(pid);
        return pid;
    }

private:
    int release_[2];
    std::vector<pid_t> pids_;
};

std::string named(pid_t pid) { return "(pid " + std::to_string(pid) + ")"; }

// A pseudo-terminal's far end (the program with its master side, as radiosim)
// is the line itself: only the programs with the tools' side alone are named.
TEST(ProgramsHolding, NamesThoseOnThePseudoTerminalButItsFarEnd) {
    const auto [master, device] = open_pseudo_terminal();
    ASSERT_GE(master, 0);
    const int slave = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    const int other_master = ::posix_openpt(O_RDWR | O_NOCTTY);  // another line's far end
    ASSERT_GE(other_master, 0);

    EXPECT_EQ(programs_holding(device), "") << "this program itself is never named";
    std::string holders;
    {
        Holders children;
        const pid_t far_end = children.start({other_master});
        const pid_t tool_side = children.start({master, other_master});
        const pid_t tool_side_of_another = children.start({master});
        const pid_t master_alone = children.start({slave});
        holders = programs_holding(device);
        EXPECT_EQ(holders.find(named(far_end)), std::string::npos) << holders;
        EXPECT_NE(holders.find(named(tool_side)), std::string::npos) << holders;
        EXPECT_NE(holders.find(named(tool_side_of_another)), std::string::npos) << holders;
        EXPECT_EQ(holders.find(named(master_alone)), std::string::npos) << holders;
    }
    ::close(other_master);
    ::close(slave);
    ::close(master);
}

}  // namespace
