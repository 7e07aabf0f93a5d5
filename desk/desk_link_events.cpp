#include "desk/desk_link_events.h"

void DeskLinkEvents::transfer_begins(LinkTransfer transfer) {
    desk_screen_.phase = transfer == LinkTransfer::writing ? RunPhase::write : RunPhase::read;
    ScreenLinkEvents::transfer_begins(transfer);
}

void DeskLinkEvents::verification_begins() {
    desk_screen_.phase = RunPhase::verify;
    ScreenLinkEvents::verification_begins();
}
