// What the link tells the technician, shown in the tools' message boxes and
// under them the progress bar.
#pragma once

#include "link/link_events.h"

// Their context is the run's Screen.
extern const LinkEvents screen_link_events;

struct Link;
struct Screen;
// The link tells what it does on that screen.
void show_link_events_on(Link& link, Screen& screen);
