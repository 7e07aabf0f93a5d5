#include "link/sim_port.h"

#include <algorithm>

#include "link/port.h"
#include "link/protocol.h"
#include "link/receive_ring.h"

namespace {

SimLine& line_of(void* state) { return *static_cast<SimLine*>(state); }

bool sim_open(void* state, int device, std::string* problem) {
    SimLine& line = line_of(state);
    if (line.refuse_open) {
        *problem = line.open_problem;
        return false;
    }
    line.open = true;
    line.opened_device = device;
    // Input pending before the open is dropped by a real driver; what comes
    // right after it is not.
    inject_from_radio(line, line.stray_bytes_at_open);
    return true;
}

bool sim_close(void* state, int) {
    SimLine& line = line_of(state);
    line.open = false;
    return !line.refuse_close;
}

bool sim_set_line(void* state, int, std::uint16_t divisor, std::uint8_t line_control) {
    SimLine& line = line_of(state);
    line.divisor = divisor;
    line.line_control = line_control;
    line.line_settings.emplace_back(divisor, line_control);
    return true;
}

std::uint8_t sim_line_status(void* state, int) {
    SimLine& line = line_of(state);
    return line.now_us >= line.transmitter_free_us ? LINE_STATUS_TRANSMITTER_EMPTY : 0x00;
}

void sim_put(void* state, int, std::uint8_t byte) {
    SimLine& line = line_of(state);
    if (!line.lost_reason.empty()) return;
    const std::int64_t start = std::max(line.now_us, line.transmitter_free_us);
    line.transmitter_free_us = start + character_time_us(line.divisor);
    line.sent.push_back({line.now_us, line.divisor, byte});
    std::string reply;
    sim_receive(line.radio, byte, line.divisor == DIVISOR_300_BAUD, reply);
    // The answer leaves the radio one character after another at 1200 baud.
    std::int64_t at = std::max(line.transmitter_free_us, line.last_reply_us);
    for (char c : reply) {
        at += character_time_us(DIVISOR_1200_BAUD);
        line.to_pc.emplace_back(at, static_cast<std::uint8_t>(c));
    }
    if (!reply.empty()) line.last_reply_us = at;
}

void sim_collect(void* state, int, ReceiveRing& ring) {
    SimLine& line = line_of(state);
    while (!line.to_pc.empty() && line.to_pc.front().first <= line.now_us && ring_free_space(ring) > 0) {
        ring_append(ring, line.to_pc.front().second);
        line.to_pc.pop_front();
    }
}

void sim_wait_input(void* state, int, std::int32_t deadline_cs) {
    SimLine& line = line_of(state);
    std::int64_t target = std::int64_t{deadline_cs} * 10000;
    if (!line.to_pc.empty()) target = std::min(target, line.to_pc.front().first);
    line.now_us = std::max(line.now_us, target);
}

void sim_wait_transmitter(void* state, int) {
    SimLine& line = line_of(state);
    line.now_us = std::max(line.now_us, line.transmitter_free_us);
}

void sim_pause_cs(void* state, std::int32_t n) { line_of(state).now_us += std::int64_t{n} * 10000; }

std::int32_t sim_clock_cs(void* state) { return static_cast<std::int32_t>(line_of(state).now_us / 10000); }

std::string sim_device_name(void* state, int) { return line_of(state).device_name; }
void sim_choose_device(void* state, int, const std::string& path) { line_of(state).device_name = path; }
std::string sim_lost_reason(void* state, int) { return line_of(state).lost_reason; }
std::string sim_device_origin(void*, int) { return "the simulated radio's line"; }
bool sim_device_named(void*, int) { return false; }

}  // namespace

const PortDriver sim_port_driver = {
    .open = sim_open,
    .close = sim_close,
    .set_line = sim_set_line,
    .line_status = sim_line_status,
    .put = sim_put,
    .collect = sim_collect,
    .wait_input = sim_wait_input,
    .wait_transmitter = sim_wait_transmitter,
    .pause_cs = sim_pause_cs,
    .clock_cs = sim_clock_cs,
    .device_name = sim_device_name,
    .choose_device = sim_choose_device,
    .lost_reason = sim_lost_reason,
    .device_origin = sim_device_origin,
    .device_named = sim_device_named,
};

std::int64_t character_time_us(std::uint16_t divisor) { return character_time_ns(UART_CLOCK_BAUD / divisor) / 1000; }

Link sim_link(SimLine& line) { return link_over(sim_port_driver, &line); }

void inject_from_radio(SimLine& l, const std::string& bytes) {
    for (char c : bytes) l.to_pc.emplace_back(l.now_us, static_cast<std::uint8_t>(c));
}

std::string sent_text(const SimLine& l) {
    std::string text;
    for (const SentByte& s : l.sent) text += static_cast<char>(s.byte);
    return text;
}
