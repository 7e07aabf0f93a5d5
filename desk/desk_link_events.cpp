#include "desk/desk_link_events.h"

void DeskLinkEvents::transfer_begins(LinkTransfer transfer) {
    desk_screen_.phase = transfer == LinkTransfer::writing ? RunPhase::write : RunPhase::read;
    ScreenLinkEvents::transfer_begins(transfer);
}

void DeskLinkEvents::verification_begins() {
    desk_screen_.phase = RunPhase::verify;
    ScreenLinkEvents::verification_begins();
}

void DeskLinkEvents::port_not_opened(const std::string& problem) {
    // The outcome that follows says it too: the box does not wait.
    message_box(screen_, "The radio's port could not be opened.", BoxMode::standby,
                (problem + ": " + PORT_NEXT_STEP + ".").c_str());
}
