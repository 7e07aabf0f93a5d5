/*
 * Starts xdg-open as a child process with its standard streams on /dev/null and leaves the waiting
 * to a detached thread. True means that the program was started, not that a browser opened.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "desk/web_browser.h"

extern char** environ;

bool open_web_browser(const std::string& address, std::string& reason) {
    // xdg-open says nothing useful on the desk's terminal; its output goes nowhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    std::string argument = address;
    // argv takes pointers to writable characters, hence the local copies of both texts.
    char* const argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself.
    if (error != 0) {
        reason = std::string("xdg-open: ") + std::strerror(error);
        return false;
    }
    // Some desktops' xdg-open waits for the browser: it is reaped aside.
    std::thread([pid] {
        int status = 0;
        // Without this wait the finished child would stay a zombie; an interrupted wait starts
        // again.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
