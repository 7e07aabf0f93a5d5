// Shows each kind of message box in turn, for a look at the screen.
#include <cstdio>
#include <string>

#include "common/run_cleanup.h"
#include "common/signal_wait.h"
#include "screen/curses_screen_posix.h"
#include "screen/screen.h"

int main() {
    RunCleanups cleanups;
    install_cleanup_signal_handlers();
    CursesScreen curses;
    PlainScreen plain;
    Screen screen = terminal_screen(curses, plain, cleanups);
    std::string reason;
    if (!start_screen(screen, &reason)) {
        std::fprintf(stderr, "box_demo: %s\n", reason.c_str());
        return 1;
    }
    message_box(screen, MSG_ATTR, "Beginning radio handshake sequence.", MB_STANDBY, nullptr);
    message_box(screen, MSG_ATTR, "Error - Check Connections. Recycle power on radio.", MB_WAIT, nullptr);
    message_box(screen, MSG_ATTR, "Failed to Restore initialized Comm Port.", MB_WAIT, "   ERROR:  Interrupts still active     ");
    message_box(screen, MSG_ATTR, "Writing radio personality.", MB_STANDBY, nullptr);
    show_progress(screen, 4, 8, 250);
    message_box(screen, MSG_ATTR, "This box shows the choice footer.", MB_CHOICE, nullptr);
    read_key(screen);
    message_box(screen, MSG_ATTR, "This box shows the confirm footer.", MB_CONFIRM, nullptr);
    read_key(screen);
    message_box(screen, MSG_ATTR, "Is Prescaler modified? Press 'Y' if yes or 'N' to abort.", MB_STANDBY, "Refer to SVC-47120.");
    const bool yes = ask_yes_no(screen);
    message_box(screen, MSG_ATTR, yes ? "You answered yes." : "You answered no.", MB_WAIT, nullptr);
    close_screen(screen);
    return 0;
}
