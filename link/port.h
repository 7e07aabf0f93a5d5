// The serial port seam. The protocol layers use only the operations below;
// behind them one driver table talks to a real serial device or to the
// simulated radio. Devices are numbered 0 (COM1) and 1 (COM2).
#pragma once

#include <cstdint>
#include <string>

#include "common/config.h"

struct PortDriver {
    /// Opens the device: raw 8N1, DTR and RTS raised, pending input dropped.
    /// False, with a line a person can act on, when it cannot be opened.
    bool (*open)(int device, std::string* problem);
    /// Restores the device as it was before opening. False when it could not.
    bool (*close)(int device);
    /// Sets the speed from a divisor of 115200 and the line control value.
    void (*set_line)(int device, std::uint16_t divisor, std::uint8_t line_control);
    /// The line status: bit 5 (holding register empty) and bit 6 (transmitter
    /// empty) once the last byte has left the line; bit 7 always clear.
    std::uint8_t (*line_status)(int device);
    /// Hands one byte to the transmitter.
    void (*put)(int device, std::uint8_t byte);
    /// Moves bytes that have arrived into the device's ring; never blocks.
    void (*collect)(int device);
    /// Blocks until input may have arrived or the clock reaches deadline_cs.
    void (*wait_input)(int device, std::int32_t deadline_cs);
    /// Blocks until the transmitter may have become empty.
    void (*wait_transmitter)(int device);
    /// Blocks for n centiseconds, measured on the driver's own fine clock.
    void (*pause_cs)(std::int32_t n);
    /// A clock in centiseconds that never goes backwards.
    std::int32_t (*clock_cs)();
    /// The device's name for people: its path.
    std::string (*device_name)(int device);
    /// Why the device was lost (unplugged, hung up), or empty while it works.
    std::string (*lost_reason)(int device);
};

// Chooses the driver behind every port operation.
void use_port_driver(const PortDriver* driver);
const PortDriver& port_driver();

// Port numbers (ComPort + 1): 2 is COM2, any other COM1. On failure the
// message box has been shown and acknowledged, and *problem (if given) holds
// the device and the whole reason.
std::int16_t open_radio_port(int port_number, std::string* problem = nullptr);
std::int16_t close_radio_port(int port_number);
// The device behind a port number, and why it was lost (empty while it works).
std::string port_device_name(int port_number);
std::string port_lost_reason(ComPort port);

// UART operations by ComPort: 1 is COM2, any other COM1.
void uart_set_line(ComPort port, std::uint16_t divisor, std::uint8_t line_control);
std::uint8_t uart_line_status(ComPort port);
void uart_put(ComPort port, std::uint8_t byte);

// Ring operations by ComPort: 0 is COM1's ring, any other COM2's.
std::uint16_t rx_count(ComPort port);
std::uint8_t rx_take(ComPort port);
void rx_flush(ComPort port);

int uart_device(ComPort port);
int ring_device(ComPort port);
