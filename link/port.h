// The serial port seam. The protocol layers use only the operations below;
// behind them one driver talks to a real serial device, to the simulated
// radio, or to anything else that takes a radio's line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/config.h"
#include "link/link.h"
#include "link/port_naming.h"

// A port's device among a driver's two (COM1 0, COM2 1): the one place where a
// port becomes a number.
constexpr std::size_t device_index(ComPort port) { return port == ComPort::com2 ? 1 : 0; }

// A driver keeps whatever state it needs in itself; the link only calls it.
class PortDriver {
public:
    virtual ~PortDriver() = default;

    /// Opens the device: raw 8N1, DTR and RTS raised, pending input dropped.
    /// False, with a line a person can act on in problem, when it cannot be opened.
    virtual bool open(ComPort port, std::string& problem) = 0;
    /// Restores the device as it was before opening, once everything handed
    /// over has left the line. False when it could not.
    virtual bool close(ComPort port) = 0;
    /// Sets the speed from a divisor of 115200 and the line control value;
    /// false when the device has no such speed.
    virtual bool set_line(ComPort port, std::uint16_t divisor, std::uint8_t line_control) = 0;
    /// The line status: bit 5 (holding register empty) and bit 6 (transmitter
    /// empty) once the last byte has left the line; bit 7 always clear.
    virtual std::uint8_t line_status(ComPort port) = 0;
    /// Hands one byte to the transmitter.
    virtual void put(ComPort port, std::uint8_t byte) = 0;
    /// Moves bytes that have arrived into the ring; never blocks.
    virtual void collect(ComPort port, ReceiveRing& ring) = 0;
    /// Blocks until input may have arrived or the clock reaches deadline_cs.
    virtual void wait_input(ComPort port, std::int32_t deadline_cs) = 0;
    /// Blocks until the transmitter may have become empty.
    virtual void wait_transmitter(ComPort port) = 0;
    /// Blocks for n centiseconds, measured on the driver's own fine clock.
    virtual void pause_cs(std::int32_t n) = 0;
    /// A clock in centiseconds that never goes backwards.
    virtual std::int32_t clock_cs() = 0;
    /// The device's name for people: its path.
    virtual std::string device_name(ComPort port) = 0;
    /// Uses that device (a path) for the next opens instead of the configured one.
    virtual void choose_device(ComPort port, const std::string& path) = 0;
    /// Why the device was lost (unplugged, hung up), or empty while it works.
    virtual std::string lost_reason(ComPort port) = 0;
    /// Where the device's name comes from, for people: "RADIO_COM1 names it",
    /// "RADIO_COM1 is not set: the default", and what is wrong with it.
    virtual std::string device_origin(ComPort port) = 0;
    /// Whether the user named the device (RADIO_COM1, RADIO_COM2) rather
    /// than taking the default.
    virtual bool device_named(ComPort port) = 0;

protected:
    // Copied only as a whole driver, never through this base.
    PortDriver() = default;
    PortDriver(const PortDriver&) = default;
    PortDriver& operator=(const PortDriver&) = default;
};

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
// What a failed conversation comes to: stopped once the host asked for it,
// device_lost once the device has gone, whatever the radio seemed to answer,
// else why.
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
