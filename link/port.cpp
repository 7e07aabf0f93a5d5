#include "link/port.h"

#include "common/run_cleanup.h"
#include "link/protocol.h"
#include "link/receive_ring.h"
#include "link/trace.h"
#include "screen/screen.h"

namespace {

const PortDriver* driver = nullptr;
int open_device = -1;

int device_of_port_number(int port_number) { return port_number == 2 ? 1 : 0; }

// Puts the device back when a run ends by a signal or an early exit.
void restore_port_on_exit() {
    if (open_device >= 0 && driver) driver->close(open_device);
    open_device = -1;
}

}  // namespace

void use_port_driver(const PortDriver* d) { driver = d; }
const PortDriver& port_driver() { return *driver; }

int uart_device(ComPort port) { return port == 1 ? 1 : 0; }
int ring_device(ComPort port) { return port == 0 ? 0 : 1; }

std::int16_t open_radio_port(int port_number, std::string* problem_out) {
    const int device = device_of_port_number(port_number);
    std::string problem;
    start_trace();
    if (!driver->open(device, &problem)) {
        if (problem.empty()) problem = driver->device_name(device) + ": cannot be opened";
        trace_event("open COM%d (%s) failed: %s", device + 1, driver->device_name(device).c_str(), problem.c_str());
        message_box(MSG_ATTR, "Failed to initialize Comm Port.", MB_WAIT, problem.c_str());
        if (problem_out) *problem_out = problem;
        return 0;
    }
    trace_event("open COM%d: %s", device + 1, driver->device_name(device).c_str());
    ring_flush(device_ring(device));
    open_device = device;
    add_run_cleanup(restore_port_on_exit);
    return 1;
}

std::int16_t close_radio_port(int port_number) {
    const int device = device_of_port_number(port_number);
    if (open_device != device) return 0;
    remove_run_cleanup(restore_port_on_exit);
    open_device = -1;
    const bool restored = driver->close(device);
    trace_event(restored ? "close COM%d" : "close COM%d failed", device + 1);
    if (!restored) {
        message_box(MSG_ATTR, "Failed to Restore initialized Comm Port.", MB_WAIT,
                    "   ERROR:  Interrupts still active     ");
        return 0;
    }
    return 1;
}

std::string port_device_name(int port_number) { return driver->device_name(device_of_port_number(port_number)); }

std::string port_lost_reason(ComPort port) { return driver->lost_reason(uart_device(port)); }

void uart_set_line(ComPort port, std::uint16_t divisor, std::uint8_t line_control) {
    trace_event("line %u baud, control 0x%02X", divisor ? UART_CLOCK_BAUD / divisor : 0u, line_control);
    driver->set_line(uart_device(port), divisor, line_control);
}

std::uint8_t uart_line_status(ComPort port) { return driver->line_status(uart_device(port)); }

void uart_put(ComPort port, std::uint8_t byte) {
    trace_byte("sent", byte);
    driver->put(uart_device(port), byte);
}

std::uint16_t rx_count(ComPort port) {
    driver->collect(ring_device(port));
    return device_ring(ring_device(port)).count;
}

std::uint8_t rx_take(ComPort port) {
    ReceiveRing& ring = device_ring(ring_device(port));
    if (ring.count == 0) return 0;
    const std::uint8_t byte = ring_take(ring);
    trace_byte("received", byte);
    return byte;
}

void rx_flush(ComPort port) {
    driver->collect(ring_device(port));
    ReceiveRing& ring = device_ring(ring_device(port));
    if (ring.count) trace_event("flush %u bytes", ring.count);
    ring_flush(ring);
}
