// How the tools name the devices of their two ports, on every platform:
// RADIO_COM1 and RADIO_COM2 name them, else this platform's first two serial
// ports.
#pragma once

#include <string>

#include "common/config.h"

// The device of a port when RADIO_COM1 or RADIO_COM2 names none: this
// platform's first two serial ports ("/dev/ttyS0", "COM1"), one file per
// platform (port_naming_posix.cpp, port_naming_windows.cpp).
std::string default_port_device(ComPort port);
// Whether RADIO_COM1 (COM1) or RADIO_COM2 (COM2) names the port's device.
bool port_device_configured(ComPort port);
// The device that variable names, else the default.
std::string configured_port_device(ComPort port);
// Where that name comes from, for people: "RADIO_COM1 names it", or
// "RADIO_COM1 is not set: the default".
std::string configured_port_origin(ComPort port);
