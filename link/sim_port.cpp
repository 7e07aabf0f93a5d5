/*
 * Plays both the serial driver and the line to the radio on a virtual clock, so its waits take no
 * real time. put hands each byte to sim_receive at once and queues the answer with future arrival
 * times; collect moves what has arrived by now_us into the receive ring. The clock advances in
 * wait_input, wait_transmitter and pause_cs, so a caller has to go through one of them before an
 * answer can show up.
 */
#include "link/sim_port.h"

#include <algorithm>

#include "link/port.h"
#include "link/protocol.h"
#include "link/receive_ring.h"

bool SimLine::open(ComPort port, std::string& problem) {
    if (refuse_open) {
        problem = open_problem;
        return false;
    }
    is_open = true;
    opened_device = static_cast<int>(device_index(port));
    // Input pending before the open is dropped by a real driver; what comes
    // right after it is not.
    inject_from_radio(*this, stray_bytes_at_open);
    return true;
}

bool SimLine::close(ComPort) {
    is_open = false;
    return !refuse_close;
}

bool SimLine::set_line(ComPort, std::uint16_t new_divisor, std::uint8_t new_line_control) {
    divisor = new_divisor;
    line_control = new_line_control;
    line_settings.emplace_back(new_divisor, new_line_control);
    return true;
}

std::uint8_t SimLine::line_status(ComPort) {
    return now_us >= transmitter_free_us ? LINE_STATUS_TRANSMITTER_EMPTY : 0x00;
}

void SimLine::put(ComPort, std::uint8_t byte) {
    if (!gone_reason.empty()) return;
    // A byte handed over while another is still leaving starts after it: two bytes put at time 0
    // with divisor 96 (1200 baud, about 8333 us each) free the transmitter near 16666 us.
    const std::int64_t start = std::max(now_us, transmitter_free_us);
    transmitter_free_us = start + character_time_us(divisor);
    sent.push_back({now_us, divisor, byte});
    std::string reply;
    const int blocks_before = radio.blocks_written;
    sim_receive(radio, byte, divisor == DIVISOR_300_BAUD, reply);
    // The byte that completes this block is still recorded and its answer queued; the puts after
    // it are dropped.
    if (radio.blocks_written == lost_after_blocks) gone_reason = "Input/output error";
    if (radio.blocks_written != blocks_before && block_taken) block_taken(radio.blocks_written);
    // The answer leaves the radio one character after another at 1200 baud.
    std::int64_t at = std::max(transmitter_free_us, last_reply_us);
    for (char c : reply) {
        at += character_time_us(DIVISOR_1200_BAUD);
        to_pc.emplace_back(at, static_cast<std::uint8_t>(c));
    }
    if (!reply.empty()) last_reply_us = at;
}

void SimLine::collect(ComPort, ReceiveRing& ring) {
    while (!to_pc.empty() && to_pc.front().first <= now_us && ring_free_space(ring) > 0) {
        ring_append(ring, to_pc.front().second);
        to_pc.pop_front();
    }
}

void SimLine::wait_input(ComPort, std::int32_t deadline_cs) {
    // Widened before multiplying, as a 32-bit product would overflow past 214748 cs, about 36
    // minutes.
    std::int64_t target = std::int64_t{deadline_cs} * 10000;
    if (!to_pc.empty()) target = std::min(target, to_pc.front().first);
    // Stops at the deadline or the first arrival, whichever is earlier; when that is already past,
    // the clock stays where it is.
    now_us = std::max(now_us, target);
}

void SimLine::wait_transmitter(ComPort) { now_us = std::max(now_us, transmitter_free_us); }

void SimLine::pause_cs(std::int32_t n) { now_us += std::int64_t{n} * 10000; }

std::int32_t SimLine::clock_cs() { return static_cast<std::int32_t>(now_us / 10000); }

std::string SimLine::device_name(ComPort) { return device_path; }
void SimLine::choose_device(ComPort, const std::string& path) { device_path = path; }
std::string SimLine::lost_reason(ComPort) { return gone_reason; }
std::string SimLine::device_origin(ComPort) { return "the simulated radio's line"; }
bool SimLine::device_named(ComPort) { return false; }

std::int64_t character_time_us(std::uint16_t divisor) { return character_time_ns(UART_CLOCK_BAUD / divisor) / 1000; }

Link sim_link(SimLine& line) { return link_over(line); }

void inject_from_radio(SimLine& l, const std::string& bytes) {
    // Injected bytes join the end of the queue, so collect hands them over after any answer still
    // on its way.
    for (char c : bytes) l.to_pc.emplace_back(l.now_us, static_cast<std::uint8_t>(c));
}

std::string sent_text(const SimLine& l) {
    std::string text;
    for (const SentByte& s : l.sent) text += static_cast<char>(s.byte);
    return text;
}
