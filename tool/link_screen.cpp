#include "tool/link_screen.h"

#include "link/link.h"
#include "screen/screen.h"

void ScreenLinkEvents::conversation_begins() {
    message_box(screen_, "Beginning radio handshake sequence.", BoxMode::standby, nullptr);
}

void ScreenLinkEvents::conversation_failed(LinkResult why) {
    message_box(screen_,
                why == LinkResult::other_type ? "Incorrect radio type." : "Error - Check Connections. Recycle power on radio.",
                BoxMode::wait, nullptr);
}

void ScreenLinkEvents::transfer_begins(LinkTransfer transfer) {
    message_box(screen_, transfer == LinkTransfer::writing ? "Writing radio personality." : "Reading radio personality.",
                BoxMode::standby, nullptr);
}

void ScreenLinkEvents::transfer_progress(int done, int total, std::int32_t elapsed_cs) {
    show_progress(screen_, done, total, elapsed_cs);
}

void ScreenLinkEvents::read_failed() { message_box(screen_, "Read failed. Check Connection.", BoxMode::wait, nullptr); }

void ScreenLinkEvents::verification_begins() { message_box(screen_, "verifying the write.", BoxMode::standby, nullptr); }

void ScreenLinkEvents::verification_failed() { message_box(screen_, "Error in verify.", BoxMode::wait, nullptr); }

void ScreenLinkEvents::port_not_opened(const std::string& problem) {
    message_box(screen_, "Failed to initialize Comm Port.", BoxMode::wait, problem.c_str());
}

void ScreenLinkEvents::port_not_restored() {
    message_box(screen_, "Failed to Restore initialized Comm Port.", BoxMode::wait,
                "   ERROR:  Interrupts still active     ");
}

void show_link_events_on(Link& link, Screen& screen) { link.events = std::make_shared<ScreenLinkEvents>(screen); }
