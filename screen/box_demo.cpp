// Shows each kind of message box in turn, for a look at the screen.
#include <cstdio>
#include <string>

#include "screen/screen.h"

int main() {
    std::string reason;
    if (!start_screen(&reason)) {
        std::fprintf(stderr, "box_demo: %s\n", reason.c_str());
        return 1;
    }
    message_box(MSG_ATTR, "Beginning radio handshake sequence.", MB_STANDBY, nullptr);
    message_box(MSG_ATTR, "Error - Check Connections. Recycle power on radio.", MB_WAIT, nullptr);
    message_box(MSG_ATTR, "Failed to Restore initialized Comm Port.", MB_WAIT, "   ERROR:  Interrupts still active     ");
    message_box(MSG_ATTR, "Writing radio personality.", MB_STANDBY, nullptr);
    show_progress(4, 8, 250);
    message_box(MSG_ATTR, "This box shows the choice footer.", MB_CHOICE, nullptr);
    read_key();
    message_box(MSG_ATTR, "This box shows the confirm footer.", MB_CONFIRM, nullptr);
    read_key();
    message_box(MSG_ATTR, "Is Prescaler modified? Press 'Y' if yes or 'N' to abort.", MB_STANDBY, "Refer to SVC-47120.");
    const bool yes = ask_yes_no();
    message_box(MSG_ATTR, yes ? "You answered yes." : "You answered no.", MB_WAIT, nullptr);
    close_screen();
    return 0;
}
