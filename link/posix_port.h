// The port seam on a real serial device of this host, through termios.
#pragma once

#include <cstdint>
#include <string>
#include <termios.h>

#include "link/line_clock.h"
#include "link/port.h"

struct RunCleanups;

// One serial device as the driver holds it while it is open.
struct PosixDevice {
    int fd = -1;
    std::string path;
    termios saved{};
    int saved_modem_lines = 0;
    bool modem_lines_saved = false;
    LineClock line;
    bool gone = false;
    std::string gone_reason;
};

// The driver: COM1 and COM2, the devices chosen for them on the command line,
// its clock, and the cleanups its waits act on when a signal cuts them short.
class PosixPorts final : public PortDriver {
public:
    explicit PosixPorts(RunCleanups& cleanups) : cleanups_(cleanups) {}

    bool open(ComPort port, std::string& problem) override;
    bool close(ComPort port) override;
    bool set_line(ComPort port, std::uint16_t divisor, std::uint8_t line_control) override;
    std::uint8_t line_status(ComPort port) override;
    void put(ComPort port, std::uint8_t byte) override;
    void collect(ComPort port, ReceiveRing& ring) override;
    void wait_input(ComPort port, std::int32_t deadline_cs) override;
    void wait_transmitter(ComPort port) override;
    void pause_cs(std::int32_t n) override;
    std::int32_t clock_cs() override;
    std::string device_name(ComPort port) override;
    void choose_device(ComPort port, const std::string& path) override;
    std::string lost_reason(ComPort port) override;
    // Also ", but it does not exist" when nothing (or a dangling link) is there.
    std::string device_origin(ComPort port) override;
    bool device_named(ComPort port) override;

private:
    PosixDevice& device_of(ComPort port) { return devices_[device_index(port)]; }

    RunCleanups& cleanups_;
    PosixDevice devices_[2];
    std::string chosen_paths_[2];  // empty: the configured device
    DriverClock clock_;
};

// The second line of "Failed to initialize Comm Port.": the device and what
// a person can do about the error.
std::string describe_open_failure(const std::string& path, int error_number);

// The speed a divisor of 115200 gives, or 0 when termios has no such speed.
unsigned baud_of_divisor(std::uint16_t divisor);
