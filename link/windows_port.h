// The port seam on a COM port of Windows: CreateFileW, the DCB, overlapped
// reads and writes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/signal_wait.h"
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
    std::int64_t character_ns = 0;
    std::int64_t transmitter_free_ns = 0;  // when the last byte handed over has left the line
    bool gone = false;
    std::string gone_reason;
};

// The driver's state: COM1 and COM2, the ports chosen for them on the
// command line, the run's cleanups, and the start of its clock. The tool's main owns it.
struct WindowsPorts {
    RunCleanups* cleanups = nullptr;  // acted on when a console stop cuts a wait short
    WindowsDevice devices[2];
    std::string chosen_names[2];  // empty: the configured port
    std::int64_t clock_origin_ns = monotonic_ns();
};

extern const PortDriver windows_port_driver;

// The name of the mutex by which a tool holds a COM port ("COM3") while it
// has it open: Wine lets a second CreateFileW open the same port.
std::wstring port_claim_name(const std::string& name);

// The COM port of COM1 (0) or COM2 (1): $RADIO_COM1 or $RADIO_COM2 when set,
// else COM1 or COM2.
std::string com_port_of_device(int device);
// Whether $RADIO_COM1 (0) or $RADIO_COM2 (1) names the port.
bool com_port_named(int device);
// Where that name comes from, for people: "RADIO_COM1 names it", or
// "RADIO_COM1 is not set: the default".
std::string com_port_origin(int device);
