// The simulated radio behind the port seam, in-process, on a virtual clock:
// the line's character times, the pauses and the time-outs pass at once.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/port.h"
#include "link/sim_radio.h"

struct SentByte {
    std::int64_t time_us;    // when the byte was handed to the transmitter
    std::uint16_t divisor;   // the line speed it went out at
    std::uint8_t byte;
};

// The line and the radio at its far end; it is its own driver.
struct SimLine final : PortDriver {
    SimRadio radio;
    std::int64_t now_us = 0;
    std::uint16_t divisor = 96;
    std::uint8_t line_control = 0;
    std::int64_t transmitter_free_us = 0;
    std::int64_t last_reply_us = 0;
    std::deque<std::pair<std::int64_t, std::uint8_t>> to_pc;  // the radio's bytes and when they arrive
    std::vector<SentByte> sent;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> line_settings;  // divisor and line control, in order
    bool is_open = false;
    bool refuse_open = false;
    bool refuse_close = false;
    std::string device_path = "/dev/simulated";
    std::string open_problem = "/dev/simulated: no such device";
    std::string gone_reason;  // once set, the device is gone: what is sent goes nowhere
    int lost_after_blocks = -1;  // the device is lost ("Input/output error") once the radio took this many blocks
    // Told each time the radio has taken one more block of a write, with the
    // count: a test's way to act at that point of the write.
    std::function<void(int blocks_written)> block_taken;
    int opened_device = -1;
    std::string stray_bytes_at_open;  // already in the device when it is opened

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
    void choose_device(ComPort port, const std::string& path) override;
    std::string lost_reason(ComPort port) override;
    std::string device_origin(ComPort port) override;
    bool device_named(ComPort port) override;
};

// A link over a line.
Link sim_link(SimLine& line);

// One character (10 bits) at the speed of this divisor, in microseconds.
std::int64_t character_time_us(std::uint16_t divisor);

// Queues bytes from the radio's side to arrive now, as line noise would.
void inject_from_radio(SimLine& line, const std::string& bytes);

// The bytes the PC sent, as text.
std::string sent_text(const SimLine& line);
