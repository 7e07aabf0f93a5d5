// What the link tells the technician, shown in the tools' message boxes and
// under them the progress bar.
#pragma once

#include "link/link_events.h"

struct Link;
struct Screen;

class ScreenLinkEvents : public LinkEvents {
public:
    explicit ScreenLinkEvents(Screen& screen) : screen_(screen) {}
    void conversation_begins() override;
    void conversation_failed(LinkResult why) override;
    void transfer_begins(LinkTransfer transfer) override;
    void transfer_progress(int done, int total, std::int32_t elapsed_cs) override;
    void read_failed() override;
    void verification_begins() override;
    void verification_failed() override;
    void port_not_opened(const std::string& problem) override;
    void port_not_restored() override;

private:
    Screen& screen_;
};

// The link tells what it does on that screen.
void show_link_events_on(Link& link, Screen& screen);
