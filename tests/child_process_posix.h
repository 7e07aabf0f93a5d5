// A program the tests start (radiosim, radioprog, radioread): its standard
// output on a pipe the test reads, its standard input and error on files,
// ended by its process id. Every wait has a bound; the pipe's end is how the
// test learns that the program has ended, so nothing is polled.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

class ChildProcess {
public:
    struct Start {
        std::vector<std::string> argv;  // the program first
        std::string folder;             // where it runs; empty: here
        std::string input = "/dev/null";
        std::string error = "/dev/null";
    };

    explicit ChildProcess(const Start& start) {
        int pipe_ends[2];
        if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!start.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, start.input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, start.error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        for (const std::string& argument : start.argv) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_ends[1]);
        output_ = pipe_ends[0];
    }
    ~ChildProcess() {
        end(std::chrono::seconds(10));
        if (output_ >= 0) ::close(output_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // What it has written up to the first newline, waited for at most
    // `bound`; false when it ended or the bound passed first.
    bool read_line(std::string& line, std::chrono::milliseconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        for (;;) {
            const std::size_t newline = output.find('\n');
            if (newline != std::string::npos) {
                line = output.substr(0, newline);
                output.erase(0, newline + 1);
                return true;
            }
            if (!read_some(until)) return false;
        }
    }

    // Waits at most `bound` for it to end by itself, everything it wrote
    // kept in `output`; killed when it has not. Its exit status, or -1 when
    // it had to be killed or ended by a signal.
    int wait(std::chrono::milliseconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (read_some(until)) {
        }
        return reap();
    }

    // Asks it to end (SIGTERM), waits at most `bound`, then kills it.
    int end(std::chrono::milliseconds bound) {
        if (pid_ <= 0) return status_;
        ::kill(pid_, SIGTERM);
        return wait(bound);
    }

    std::string output;  // its standard output not yet taken by read_line

private:
    // More of its output, waited for until `until`; false at its end (or the bound).
    bool read_some(std::chrono::steady_clock::time_point until) {
        if (output_ < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{output_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0) {
            ::close(output_);
            output_ = -1;
            return false;
        }
        output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int reap() {
        if (pid_ <= 0) return status_;
        // Its output's end came, or the bound passed: in that case it is killed.
        if (output_ >= 0) ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        status_ = WIFEXITED(status) && output_ < 0 ? WEXITSTATUS(status) : -1;
        return status_;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    int status_ = -1;
};
