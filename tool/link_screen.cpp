/*
 * Shows what the link reports as message boxes and a progress bar on a screen. The functions are
 * gathered in one table of callbacks, and show_link_events_on gives a link that table together
 * with the screen as its context. The context comes back to each function as a void pointer and is
 * cast to Screen there, so the table must not be used with a context of another type.
 */
#include "tool/link_screen.h"

#include "link/link.h"
#include "screen/screen.h"

namespace {

void show_conversation_begins(void* screen) {
    message_box(*static_cast<Screen*>(screen), "Beginning radio handshake sequence.", BoxMode::standby, nullptr);
}

// Every result but other_type gets the text about the connections, a lost device as well as a
// missing answer.
void show_conversation_failed(void* screen, LinkResult why) {
    message_box(*static_cast<Screen*>(screen),
                why == LinkResult::other_type ? "Incorrect radio type." : "Error - Check Connections. Recycle power on radio.",
                BoxMode::wait, nullptr);
}

void show_transfer_begins(void* screen, LinkTransfer transfer) {
    message_box(*static_cast<Screen*>(screen),
                transfer == LinkTransfer::writing ? "Writing radio personality." : "Reading radio personality.",
                BoxMode::standby, nullptr);
}

void show_transfer_progress(void* screen, int done, int total, std::int32_t elapsed_cs) {
    show_progress(*static_cast<Screen*>(screen), done, total, elapsed_cs);
}

void show_read_failed(void* screen) {
    message_box(*static_cast<Screen*>(screen), "Read failed. Check Connection.", BoxMode::wait, nullptr);
}

void show_verification_begins(void* screen) {
    message_box(*static_cast<Screen*>(screen), "verifying the write.", BoxMode::standby, nullptr);
}

void show_verification_failed(void* screen) {
    message_box(*static_cast<Screen*>(screen), "Error in verify.", BoxMode::wait, nullptr);
}

void show_port_not_opened(void* screen, const std::string& problem) {
    // The box gets a pointer into the caller's string, which is valid only as long as that string
    // lives.
    message_box(*static_cast<Screen*>(screen), "Failed to initialize Comm Port.", BoxMode::wait, problem.c_str());
}

void show_port_not_restored(void* screen) {
    message_box(*static_cast<Screen*>(screen), "Failed to Restore initialized Comm Port.", BoxMode::wait,
                "   ERROR:  Interrupts still active     ");
}

}  // namespace

const LinkEvents screen_link_events = {
    .conversation_begins = show_conversation_begins,
    .conversation_failed = show_conversation_failed,
    .transfer_begins = show_transfer_begins,
    .transfer_progress = show_transfer_progress,
    .read_failed = show_read_failed,
    .verification_begins = show_verification_begins,
    .verification_failed = show_verification_failed,
    .port_not_opened = show_port_not_opened,
    .port_not_restored = show_port_not_restored,
};

// The link keeps only the addresses, so the screen has to outlive the link's last event. Table and
// context are set together because the functions rely on that pair.
void show_link_events_on(Link& link, Screen& screen) {
    link.events = &screen_link_events;
    link.events_context = &screen;
}
