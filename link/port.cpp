#include "link/port.h"

#include "common/run_cleanup.h"
#include "link/protocol.h"
#include "link/receive_ring.h"
#include "link/trace.h"

namespace {

ReceiveRing& ring_of(Link& link, ComPort port) { return link.rings[device_index(port)]; }

// Puts the device back when a run ends by a signal or an early exit.
void restore_port_on_exit(void* context) {
    Link& link = *static_cast<Link*>(context);
    // close_radio_port empties open_port, so a port that was closed in the ordinary way is not
    // closed again here.
    if (link.open_port) link.driver->close(*link.open_port);
    link.open_port.reset();
}

// The first sign that the device is gone goes into the trace.
void trace_loss(Link& link, ComPort port) {
    // Several operations below ask after a loss, so the flag keeps it to one trace entry per
    // opening; open_radio_port clears it.
    if (link.loss_traced) return;
    const std::string lost = link.driver->lost_reason(port);
    if (lost.empty()) return;
    link.loss_traced = true;
    trace_event(link, "device %s gone: %s", link.driver->device_name(port).c_str(), lost.c_str());
}

}  // namespace

// Keeps only the driver's address, so the driver must outlive the Link. The cleanups are not set
// here, and open_radio_port dereferences them.
Link link_over(PortDriver& driver) {
    Link link;
    link.driver = &driver;
    return link;
}

bool open_radio_port(Link& link, ComPort port, std::string* problem_out) {
    const std::string name = link.driver->device_name(port);
    std::string problem;
    start_trace(link);
    if (!link.driver->open(port, problem)) {
        if (problem.empty()) problem = name + ": cannot be opened";
        trace_event(link, "open COM%d (%s) failed: %s", number_of(port), name.c_str(), problem.c_str());
        link.events->port_not_opened(problem);
        if (problem_out) *problem_out = problem;
        return false;
    }
    trace_event(link, "open COM%d: %s", number_of(port), name.c_str());
    ring_flush(ring_of(link, port));
    link.open_port = port;
    link.loss_traced = false;
    add_run_cleanup(*link.cleanups, restore_port_on_exit, &link);
    return true;
}

bool close_radio_port(Link& link, ComPort port) {
    if (link.open_port != port) return false;
    remove_run_cleanup(*link.cleanups, restore_port_on_exit, &link);
    link.open_port.reset();
    const bool restored = link.driver->close(port);
    trace_loss(link, port);
    trace_event(link, restored ? "close COM%d" : "close COM%d failed", number_of(port));
    if (!restored) link.events->port_not_restored();
    return restored;
}

std::string port_device_name(Link& link, ComPort port) { return link.driver->device_name(port); }

std::string port_device_origin(Link& link, ComPort port) { return link.driver->device_origin(port); }

bool port_device_named(Link& link, ComPort port) { return link.driver->device_named(port); }

void choose_port_device(Link& link, ComPort port, const std::string& path) { link.driver->choose_device(port, path); }

std::string port_lost_reason(Link& link, ComPort port) { return link.driver->lost_reason(port); }

// A Link that was given no stop flag is never asked to stop.
bool link_stop_asked(const Link& link) { return link.stop && link.stop->load(); }

LinkResult failure_of(Link& link, ComPort port, LinkResult why) {
    if (link_stop_asked(link)) return LinkResult::stopped;
    return port_lost_reason(link, port).empty() ? why : LinkResult::device_lost;
}

void uart_set_line(Link& link, ComPort port, std::uint16_t divisor, std::uint8_t line_control) {
    // With the clock at 115200, divisor 96 is traced as 1200 baud; divisor 0 is traced as 0
    // instead of being divided by.
    trace_event(link, "line %u baud, control 0x%02X", divisor ? UART_CLOCK_BAUD / divisor : 0u, line_control);
    if (!link.driver->set_line(port, divisor, line_control))
        trace_event(link, "divisor %u refused: no such speed", divisor);
    trace_loss(link, port);
}

std::uint8_t uart_line_status(Link& link, ComPort port) { return link.driver->line_status(port); }

void uart_put(Link& link, ComPort port, std::uint8_t byte) {
    trace_byte(link, "sent", byte);
    link.driver->put(port, byte);
    trace_loss(link, port);
}

void uart_wait_transmitter(Link& link, ComPort port) { link.driver->wait_transmitter(port); }

std::uint16_t rx_count(Link& link, ComPort port) {
    ReceiveRing& ring = ring_of(link, port);
    link.driver->collect(port, ring);
    trace_loss(link, port);
    return ring.count;
}

// An empty ring gives 0, which a received zero byte gives too, so only the count tells them apart.
std::uint8_t rx_take(Link& link, ComPort port) {
    ReceiveRing& ring = ring_of(link, port);
    if (ring.count == 0) return 0;
    const std::uint8_t byte = ring_take(ring);
    trace_byte(link, "received", byte);
    return byte;
}

// Collects before emptying the ring, so bytes that had reached the driver but were not yet counted
// go too, as far as the ring has room for them.
void rx_flush(Link& link, ComPort port) {
    ReceiveRing& ring = ring_of(link, port);
    link.driver->collect(port, ring);
    if (ring.count) trace_event(link, "flush %u bytes", ring.count);
    ring_flush(ring);
}

void rx_wait(Link& link, ComPort port, std::int32_t deadline_cs) { link.driver->wait_input(port, deadline_cs); }

std::int32_t link_clock_cs(Link& link) { return link.driver->clock_cs(); }

void link_pause_cs(Link& link, std::int32_t n) { link.driver->pause_cs(n); }
