// The port seam on a real serial device of this host, through termios.
#pragma once

#include <cstdint>
#include <string>
#include <termios.h>

#include "common/signal_wait.h"
#include "link/port.h"

struct RunCleanups;

// One serial device as the driver holds it while it is open.
struct PosixDevice {
    int fd = -1;
    std::string path;
    termios saved{};
    int saved_modem_lines = 0;
    bool modem_lines_saved = false;
    std::int64_t character_ns = 0;
    std::int64_t transmitter_free_ns = 0;  // when the last byte handed over has left the line
    bool gone = false;
    std::string gone_reason;
};

// The driver's state: COM1 and COM2, the devices chosen for them on the
// command line, the start of its clock, and the cleanups its waits act on
// when a signal cuts them short.
struct PosixPorts {
    RunCleanups* cleanups = nullptr;
    PosixDevice devices[2];
    std::string chosen_paths[2];  // empty: the configured device
    std::int64_t clock_origin_ns = monotonic_ns();
};

extern const PortDriver posix_port_driver;

// The device of COM1 (0) or COM2 (1): $RADIO_COM1 or $RADIO_COM2 when set,
// else /dev/ttyS0 or /dev/ttyS1.
std::string serial_device_path(int device);
// Whether $RADIO_COM1 (0) or $RADIO_COM2 (1) names the device.
bool serial_device_named(int device);
// Where that path comes from, for people: "RADIO_COM1 names it", or
// "RADIO_COM1 is not set: the default", with ", but it does not exist" when
// nothing (or a dangling link) is there.
std::string serial_device_origin(int device);

// The second line of "Failed to initialize Comm Port.": the device and what
// a person can do about the error.
std::string describe_open_failure(const std::string& path, int error_number);

// The speed a divisor of 115200 gives, or 0 when termios has no such speed.
unsigned baud_of_divisor(std::uint16_t divisor);
