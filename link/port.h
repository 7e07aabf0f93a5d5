// The serial port seam. The protocol layers use only the operations below;
// behind them one driver table talks to a real serial device or to the
// simulated radio. Devices are numbered 0 (COM1) and 1 (COM2).
#pragma once

#include <cstdint>
#include <string>

#include "common/config.h"
#include "link/link.h"

// Every operation is given the driver's own state (the link's driver_state).
struct PortDriver {
    /// Opens the device: raw 8N1, DTR and RTS raised, pending input dropped.
    /// False, with a line a person can act on, when it cannot be opened.
    bool (*open)(void* state, int device, std::string* problem);
    /// Restores the device as it was before opening, once everything handed
    /// over has left the line. False when it could not.
    bool (*close)(void* state, int device);
    /// Sets the speed from a divisor of 115200 and the line control value;
    /// false when the device has no such speed.
    bool (*set_line)(void* state, int device, std::uint16_t divisor, std::uint8_t line_control);
    /// The line status: bit 5 (holding register empty) and bit 6 (transmitter
    /// empty) once the last byte has left the line; bit 7 always clear.
    std::uint8_t (*line_status)(void* state, int device);
    /// Hands one byte to the transmitter.
    void (*put)(void* state, int device, std::uint8_t byte);
    /// Moves bytes that have arrived into the ring; never blocks.
    void (*collect)(void* state, int device, ReceiveRing& ring);
    /// Blocks until input may have arrived or the clock reaches deadline_cs.
    void (*wait_input)(void* state, int device, std::int32_t deadline_cs);
    /// Blocks until the transmitter may have become empty.
    void (*wait_transmitter)(void* state, int device);
    /// Blocks for n centiseconds, measured on the driver's own fine clock.
    void (*pause_cs)(void* state, std::int32_t n);
    /// A clock in centiseconds that never goes backwards.
    std::int32_t (*clock_cs)(void* state);
    /// The device's name for people: its path.
    std::string (*device_name)(void* state, int device);
    /// Uses that device (a path) for the next opens instead of the configured one.
    void (*choose_device)(void* state, int device, const std::string& path);
    /// Why the device was lost (unplugged, hung up), or empty while it works.
    std::string (*lost_reason)(void* state, int device);
    /// Where the device's name comes from, for people: "RADIO_COM1 names it",
    /// "RADIO_COM1 is not set: the default", and what is wrong with it.
    std::string (*device_origin)(void* state, int device);
    /// Whether the user named the device (RADIO_COM1, RADIO_COM2) rather
    /// than taking the default.
    bool (*device_named)(void* state, int device);
};

// The device of zel.ovr port 1 (0) or 2 (1) when RADIO_COM1 or RADIO_COM2
// names none: this platform's first two serial ports ("/dev/ttyS0", "COM1").
std::string default_port_device(int device);

// On failure the link's events have told it, and *problem (if given) holds the device and
// the whole reason.
bool open_radio_port(Link& link, ComPort port, std::string* problem = nullptr);
// False when the port was not open, or could not be put back (told by the
// link's events).
bool close_radio_port(Link& link, ComPort port);
// The device behind a port, where its name comes from and whether the
// user named it, and why it was lost (empty while it works).
std::string port_device_name(Link& link, ComPort port);
std::string port_device_origin(Link& link, ComPort port);
bool port_device_named(Link& link, ComPort port);
// The port's device becomes that one (a path), for the opens to come.
void choose_port_device(Link& link, ComPort port, const std::string& path);
std::string port_lost_reason(Link& link, ComPort port);
// What a failed conversation comes to: device_lost once the device has gone,
// whatever the radio seemed to answer, else why.
LinkResult failure_of(Link& link, ComPort port, LinkResult why);

// UART operations by port.
void uart_set_line(Link& link, ComPort port, std::uint16_t divisor, std::uint8_t line_control);
std::uint8_t uart_line_status(Link& link, ComPort port);
void uart_put(Link& link, ComPort port, std::uint8_t byte);
void uart_wait_transmitter(Link& link, ComPort port);

// Ring operations by port.
std::uint16_t rx_count(Link& link, ComPort port);
std::uint8_t rx_take(Link& link, ComPort port);
void rx_flush(Link& link, ComPort port);
void rx_wait(Link& link, ComPort port, std::int32_t deadline_cs);

// The driver's clock and pause.
std::int32_t link_clock_cs(Link& link);
void link_pause_cs(Link& link, std::int32_t n);
