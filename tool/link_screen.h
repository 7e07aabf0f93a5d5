// What the link tells the technician, shown in the tools' message boxes and
// under them the progress bar.
#pragma once

#include "link/link_events.h"

extern const LinkEvents screen_link_events;
