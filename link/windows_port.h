// The port seam on a COM port of Windows: CreateFileW, the DCB, overlapped
// reads and writes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "link/line_clock.h"
#include "link/port.h"

// One COM port as the driver holds it while it is open.
struct WindowsDevice {
    RunCleanups* cleanups = nullptr;  // the ports' own, for the waits
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE claim = nullptr;  // the named mutex that keeps a second tool off the port
    std::string name;        // as people read it: COM3
    DCB saved{};             // the settings found at open, put back at close
    COMMTIMEOUTS saved_timeouts{};
    bool settings_saved = false;
    HANDLE read_done = nullptr;  // the events of the overlapped reads and writes
    HANDLE write_done = nullptr;
    std::uint8_t early_byte = 0;  // a byte wait_input read while waiting, for the next collect
    bool has_early_byte = false;
    LineClock line;
    bool gone = false;
    std::string gone_reason;
};

// The driver: COM1 and COM2, the ports chosen for them on the command line,
// its clock, and the run's cleanups, acted on when a console stop cuts a wait
// short. The tool's main owns it.
class WindowsPorts final : public PortDriver {
public:
    explicit WindowsPorts(RunCleanups& cleanups) : cleanups_(cleanups) {}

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
    void choose_device(ComPort port, const std::string& name) override;
    std::string lost_reason(ComPort port) override;
    std::string device_origin(ComPort port) override;
    bool device_named(ComPort port) override;

private:
    WindowsDevice& device_of(ComPort port) { return devices_[device_index(port)]; }

    RunCleanups& cleanups_;
    WindowsDevice devices_[2];
    std::string chosen_names_[2];  // empty: the configured port
    DriverClock clock_;
};

// The name of the mutex by which a tool holds a COM port ("COM3") while it
// has it open: Wine lets a second CreateFileW open the same port.
std::wstring port_claim_name(const std::string& name);
