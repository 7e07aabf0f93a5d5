// A radio whose every answer comes from the fuzz input, through the
// handshake, the read, the write and the verification: nothing faults, every
// call ends (time-outs advance a virtual clock) and reports one of its results.
//
// Input: whenever the PC waits for the radio and nothing is on its way, one
// byte says how many of the following bytes arrive next; 0 lets the wait time out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "link/handshake.h"
#include "link/port.h"
#include "link/protocol.h"
#include "link/receive_ring.h"
#include "link/transfer.h"
#include "common/run_cleanup.h"

namespace {

struct FuzzedRadio {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t next = 0;
    std::deque<std::uint8_t> arriving;
    std::int32_t now_cs = 0;
};

FuzzedRadio& radio_of(void* state) { return *static_cast<FuzzedRadio*>(state); }

bool fuzz_open(void*, int, std::string*) { return true; }
bool fuzz_close(void*, int) { return true; }
bool fuzz_set_line(void*, int, std::uint16_t, std::uint8_t) { return true; }
std::uint8_t fuzz_line_status(void*, int) { return LINE_STATUS_TRANSMITTER_EMPTY; }
void fuzz_put(void*, int, std::uint8_t) {}

void fuzz_collect(void* state, int, ReceiveRing& ring) {
    FuzzedRadio& radio = radio_of(state);
    while (!radio.arriving.empty() && ring_free_space(ring) > 0) {
        ring_append(ring, radio.arriving.front());
        radio.arriving.pop_front();
    }
}

void fuzz_wait_input(void* state, int, std::int32_t deadline_cs) {
    FuzzedRadio& radio = radio_of(state);
    if (!radio.arriving.empty()) return;
    const std::size_t count = radio.next < radio.size ? radio.data[radio.next++] : 0;
    for (std::size_t i = 0; i < count && radio.next < radio.size; ++i) radio.arriving.push_back(radio.data[radio.next++]);
    if (radio.arriving.empty() && deadline_cs > radio.now_cs) radio.now_cs = deadline_cs;
}

void fuzz_wait_transmitter(void*, int) {}
void fuzz_pause_cs(void* state, std::int32_t n) { radio_of(state).now_cs += n; }
std::int32_t fuzz_clock_cs(void* state) { return radio_of(state).now_cs; }
std::string fuzz_device_name(void*, int) { return "fuzzed"; }
void fuzz_choose_device(void*, int, const std::string&) {}
std::string fuzz_lost_reason(void*, int) { return ""; }
std::string fuzz_device_origin(void*, int) { return "the fuzz input"; }
bool fuzz_device_named(void*, int) { return false; }

const PortDriver fuzz_driver = {
    .open = fuzz_open,
    .close = fuzz_close,
    .set_line = fuzz_set_line,
    .line_status = fuzz_line_status,
    .put = fuzz_put,
    .collect = fuzz_collect,
    .wait_input = fuzz_wait_input,
    .wait_transmitter = fuzz_wait_transmitter,
    .pause_cs = fuzz_pause_cs,
    .clock_cs = fuzz_clock_cs,
    .device_name = fuzz_device_name,
    .choose_device = fuzz_choose_device,
    .lost_reason = fuzz_lost_reason,
    .device_origin = fuzz_device_origin,
    .device_named = fuzz_device_named,
};

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedRadio radio;
    radio.data = data;
    radio.size = size;
    RunCleanups cleanups;
    Link link = link_over(fuzz_driver, &radio);
    link.cleanups = &cleanups;
    constexpr ComPort port = ComPort::com1;
    require(open_radio_port(link, port));

    // The fuzzed device is never lost: every call ends in what the radio said.
    const auto conversation_result = [](LinkResult r) {
        return r == LinkResult::done || r == LinkResult::no_answer || r == LinkResult::other_type;
    };
    RadioImage image{};
    RadioImage scratch{};
    const LinkResult began = begin_radio_conversation(link, port);
    require(conversation_result(began));
    if (began == LinkResult::done) {
        require(conversation_result(read_radio_image(link, image, port)));
        require(conversation_result(write_radio_image(link, image, port)));
        const LinkResult same = verify_radio_image(link, image, scratch, port);
        require(same == LinkResult::done || same == LinkResult::mismatch || same == LinkResult::no_answer);
    }

    close_radio_port(link, port);
    return 0;
}
