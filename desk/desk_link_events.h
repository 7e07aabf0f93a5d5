// What the link of a desk run tells: the tools' boxes and progress, and the
// transfer under way for the page's one progress bar over the whole run.
#pragma once

#include <string>

#include "desk/desk_screen.h"
#include "tool/link_screen.h"

// What to do when the port in use cannot be opened.
inline constexpr const char* PORT_NEXT_STEP = "plug the radio's adapter in, or pick another port in Ports";

class DeskLinkEvents final : public ScreenLinkEvents {
public:
    DeskLinkEvents(Screen& screen, DeskScreen& desk_screen)
        : ScreenLinkEvents(screen), screen_(screen), desk_screen_(desk_screen) {}
    void transfer_begins(LinkTransfer transfer) override;
    void verification_begins() override;
    // The port named, and what to do about it, in the page's words.
    void port_not_opened(const std::string& problem) override;

private:
    Screen& screen_;
    DeskScreen& desk_screen_;
};
