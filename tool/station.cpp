/*
 * Builds a Station around a copy of the link; screen and cleanups are kept as pointers, so both
 * must outlive the station.
 */
#include "tool/station.h"

#include "link/port.h"
#include "tool/link_screen.h"

Station station_over(const char* tool, Link link, Screen& screen, RunCleanups& cleanups) {
    Station station;
    station.tool = tool;
    station.link = link;
    station.link.cleanups = &cleanups;
    station.screen = &screen;
    station.cleanups = &cleanups;
    show_link_events_on(station.link, screen);
    return station;
}

std::string station_device(Station& station) { return port_device_name(station.link, station.port); }
