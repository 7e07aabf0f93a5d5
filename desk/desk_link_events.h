// What the link of a desk run tells: the tools' boxes and progress, and the
// transfer under way for the page's one progress bar over the whole run.
#pragma once

#include "desk/desk_screen.h"
#include "tool/link_screen.h"

class DeskLinkEvents final : public ScreenLinkEvents {
public:
    DeskLinkEvents(Screen& screen, DeskScreen& desk_screen) : ScreenLinkEvents(screen), desk_screen_(desk_screen) {}
    void transfer_begins(LinkTransfer transfer) override;
    void verification_begins() override;

private:
    DeskScreen& desk_screen_;
};
