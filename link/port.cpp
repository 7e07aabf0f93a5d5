#include "link/port.h"

#include "common/run_cleanup.h"
#include "link/protocol.h"
#include "link/receive_ring.h"
#include "link/trace.h"

namespace {

// The ports meet the driver's devices (0 and 1) here and nowhere else.
int device_of(ComPort port) { return port == ComPort::com2 ? 1 : 0; }

// Puts the device back when a run ends by a signal or an early exit.
void restore_port_on_exit(void* context) {
    Link& link = *static_cast<Link*>(context);
    if (link.open_device >= 0) link.driver->close(link.driver_state, link.open_device);
    link.open_device = -1;
}

// The first sign that the device is gone goes into the trace.
void trace_loss(Link& link, int device) {
    if (link.loss_traced) return;
    const std::string lost = link.driver->lost_reason(link.driver_state, device);
    if (lost.empty()) return;
    link.loss_traced = true;
    trace_event(link, "device %s gone: %s", link.driver->device_name(link.driver_state, device).c_str(), lost.c_str());
}

}  // namespace

Link link_over(const PortDriver& driver, void* driver_state) {
    Link link;
    link.driver = &driver;
    link.driver_state = driver_state;
    return link;
}

bool open_radio_port(Link& link, ComPort port, std::string* problem_out) {
    const int device = device_of(port);
    const std::string name = link.driver->device_name(link.driver_state, device);
    std::string problem;
    start_trace(link);
    if (!link.driver->open(link.driver_state, device, &problem)) {
        if (problem.empty()) problem = name + ": cannot be opened";
        trace_event(link, "open COM%d (%s) failed: %s", device + 1, name.c_str(), problem.c_str());
        link.events->port_not_opened(link.events_context, problem);
        if (problem_out) *problem_out = problem;
        return false;
    }
    trace_event(link, "open COM%d: %s", device + 1, name.c_str());
    ring_flush(link.rings[static_cast<std::size_t>(device)]);
    link.open_device = device;
    link.loss_traced = false;
    add_run_cleanup(*link.cleanups, restore_port_on_exit, &link);
    return true;
}

bool close_radio_port(Link& link, ComPort port) {
    const int device = device_of(port);
    if (link.open_device != device) return false;
    remove_run_cleanup(*link.cleanups, restore_port_on_exit, &link);
    link.open_device = -1;
    const bool restored = link.driver->close(link.driver_state, device);
    trace_loss(link, device);
    trace_event(link, restored ? "close COM%d" : "close COM%d failed", device + 1);
    if (!restored) link.events->port_not_restored(link.events_context);
    return restored;
}

std::string port_device_name(Link& link, ComPort port) {
    return link.driver->device_name(link.driver_state, device_of(port));
}

std::string port_device_origin(Link& link, ComPort port) {
    return link.driver->device_origin(link.driver_state, device_of(port));
}

bool port_device_named(Link& link, ComPort port) {
    return link.driver->device_named(link.driver_state, device_of(port));
}

void choose_port_device(Link& link, ComPort port, const std::string& path) {
    link.driver->choose_device(link.driver_state, device_of(port), path);
}

std::string port_lost_reason(Link& link, ComPort port) {
    return link.driver->lost_reason(link.driver_state, device_of(port));
}

LinkResult failure_of(Link& link, ComPort port, LinkResult why) {
    return port_lost_reason(link, port).empty() ? why : LinkResult::device_lost;
}

void uart_set_line(Link& link, ComPort port, std::uint16_t divisor, std::uint8_t line_control) {
    trace_event(link, "line %u baud, control 0x%02X", divisor ? UART_CLOCK_BAUD / divisor : 0u, line_control);
    if (!link.driver->set_line(link.driver_state, device_of(port), divisor, line_control))
        trace_event(link, "divisor %u refused: no such speed", divisor);
    trace_loss(link, device_of(port));
}

std::uint8_t uart_line_status(Link& link, ComPort port) {
    return link.driver->line_status(link.driver_state, device_of(port));
}

void uart_put(Link& link, ComPort port, std::uint8_t byte) {
    trace_byte(link, "sent", byte);
    link.driver->put(link.driver_state, device_of(port), byte);
    trace_loss(link, device_of(port));
}

void uart_wait_transmitter(Link& link, ComPort port) {
    link.driver->wait_transmitter(link.driver_state, device_of(port));
}

std::uint16_t rx_count(Link& link, ComPort port) {
    const int device = device_of(port);
    link.driver->collect(link.driver_state, device, link.rings[static_cast<std::size_t>(device)]);
    trace_loss(link, device);
    return link.rings[static_cast<std::size_t>(device)].count;
}

std::uint8_t rx_take(Link& link, ComPort port) {
    ReceiveRing& ring = link.rings[static_cast<std::size_t>(device_of(port))];
    if (ring.count == 0) return 0;
    const std::uint8_t byte = ring_take(ring);
    trace_byte(link, "received", byte);
    return byte;
}

void rx_flush(Link& link, ComPort port) {
    const int device = device_of(port);
    ReceiveRing& ring = link.rings[static_cast<std::size_t>(device)];
    link.driver->collect(link.driver_state, device, ring);
    if (ring.count) trace_event(link, "flush %u bytes", ring.count);
    ring_flush(ring);
}

void rx_wait(Link& link, ComPort port, std::int32_t deadline_cs) {
    link.driver->wait_input(link.driver_state, device_of(port), deadline_cs);
}

std::int32_t link_clock_cs(Link& link) { return link.driver->clock_cs(link.driver_state); }

void link_pause_cs(Link& link, std::int32_t n) { link.driver->pause_cs(link.driver_state, n); }
