// The port seam on a real serial device of this host, through termios.
#pragma once

#include <string>

#include "link/port.h"

extern const PortDriver posix_port_driver;

// The device of COM1 (0) or COM2 (1): $RADIO_COM1 or $RADIO_COM2 when set,
// else /dev/ttyS0 or /dev/ttyS1.
std::string serial_device_path(int device);

// The second line of "Failed to initialize Comm Port.": the device and what
// a person can do about the error.
std::string describe_open_failure(const std::string& path, int error_number);

// The speed a divisor of 115200 gives, or 0 when termios has no such speed.
unsigned baud_of_divisor(std::uint16_t divisor);
