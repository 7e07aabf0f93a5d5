#include "persedit/editor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/run_cleanup.h"
#include "common/signal_wait.h"

namespace {

bool fail(std::string* reason, const std::string& what, int error_number) {
    if (reason) *reason = what + std::strerror(error_number);
    return false;
}

}  // namespace

const char* const EDITOR_CHOICE_WORDS = "$VISUAL, $EDITOR or vi";

bool make_edit_file(const std::string& text, std::string& path, std::string* reason) {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/persedit-XXXXXX.toml";
    const int fd = ::mkstemps(path.data(), 5);  // mode 0600: the personality is the shop's business
    if (fd < 0) return fail(reason, path + ": ", errno);
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error_number = errno;
            ::close(fd);
            ::unlink(path.c_str());
            return fail(reason, path + ": ", error_number);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        const int error_number = errno;
        ::unlink(path.c_str());
        return fail(reason, path + ": ", error_number);
    }
    return true;
}

namespace {

// The editor runs in a process group of its own, the terminal's foreground
// while it runs, so that a signal that ends persedit can end everything the
// editor started, and Ctrl-C, Ctrl-\ and Ctrl-Z reach the editor alone.
struct EditorGroup {
    pid_t group = -1;
    int terminal = -1;   // persedit's terminal, handed to the editor; -1: none
    pid_t own_group = -1;
};

// Gives the terminal's foreground to that group (SIGTTOU held: persedit may be
// in the background of it by then).
void hand_terminal_to(const EditorGroup& editor, pid_t group) {
    if (editor.terminal < 0) return;
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, &previous);
    ::tcsetpgrp(editor.terminal, group);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// A signal ends persedit: the editor's group is ended and the terminal taken back.
void end_editor_group(void* context) {
    const EditorGroup& editor = *static_cast<const EditorGroup*>(context);
    ::kill(-editor.group, SIGTERM);
    ::kill(-editor.group, SIGHUP);
    ::kill(-editor.group, SIGCONT);  // a stopped editor takes them now
    hand_terminal_to(editor, editor.own_group);
}

// The terminal persedit may hand on: its standard input's, when persedit's
// group is the foreground there.
int handed_terminal() {
    return ::isatty(STDIN_FILENO) && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp() ? STDIN_FILENO : -1;
}

}  // namespace

bool run_editor(const std::string& path, RunCleanups& cleanups, std::string* reason) {
    const std::string editor = chosen_editor("vi");
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction old_int {};
    struct sigaction old_quit {};
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);
    EditorGroup group;
    group.terminal = handed_terminal();
    group.own_group = ::getpgrp();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        hand_terminal_to(group, ::getpid());  // before the editor reads it, whichever of the two comes first
        ::sigaction(SIGINT, &old_int, nullptr);
        ::sigaction(SIGQUIT, &old_quit, nullptr);
        const std::string script = editor + " \"$@\"";
        ::execl("/bin/sh", "sh", "-c", script.c_str(), editor.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    const int fork_error = child < 0 ? errno : 0;
    if (child > 0) {
        ::setpgid(child, child);  // also here: the group exists before either goes on
        group.group = child;
        hand_terminal_to(group, child);
        add_run_cleanup(cleanups, end_editor_group, &group);
        for (;;) {
            if (::waitpid(child, &status, WUNTRACED) < 0) {
                if (errno != EINTR) break;
                act_on_pending_signal(cleanups);  // a signal that ends persedit ends the editor's group first
                continue;
            }
            if (!WIFSTOPPED(status)) break;
            if (group.terminal < 0) continue;  // stopped by another program: it goes on when continued
            // Ctrl-Z stopped the editor: persedit stops with it, and both go on together.
            hand_terminal_to(group, group.own_group);
            ::kill(::getpid(), SIGSTOP);
            hand_terminal_to(group, child);
            ::kill(-child, SIGCONT);
        }
        remove_run_cleanup(cleanups, end_editor_group, &group);
        hand_terminal_to(group, group.own_group);
    }
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    if (child < 0) return fail(reason, "the editor could not be started: ", fork_error);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (reason) {
        *reason = "the editor '" + editor + "' " +
                  (WIFEXITED(status) ? "ended with status " + std::to_string(WEXITSTATUS(status))
                                     : "was ended by signal " + std::to_string(WTERMSIG(status)));
    }
    return false;
}
