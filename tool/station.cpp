#include "tool/station.h"

#include "link/port.h"

std::string station_device(Station& station) { return port_device_name(station.link, station.port); }
