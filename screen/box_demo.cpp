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
    message_box(screen, "Beginning radio handshake sequence.", BoxMode::standby, nullptr);
    message_box(screen, "Error - Check Connections. Recycle power on radio.", BoxMode::wait, nullptr);
    message_box(screen, "Failed to Restore initialized Comm Port.", BoxMode::wait, "   ERROR:  Interrupts still active     ");
    message_box(screen, "Writing radio personality.", BoxMode::standby, nullptr);
    show_progress(screen, 4, 8, 250);
    message_box(screen, "This box shows the choice footer.", BoxMode::choice, nullptr);
    read_key(screen);
    message_box(screen, "This box shows the confirm footer.", BoxMode::confirm, nullptr);
    read_key(screen);
    const bool yes = ask_yes_no(screen, QuestionKind::prescaler, "Is Prescaler modified? Press 'Y' if yes or 'N' to abort.",
                                "Refer to SVC-47120.");
    message_box(screen, yes ? "You answered yes." : "You answered no.", BoxMode::wait, nullptr);
    close_screen(screen);
    return 0;
}
