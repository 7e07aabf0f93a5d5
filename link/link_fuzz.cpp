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

class FuzzedRadio final : public PortDriver {
public:
    FuzzedRadio(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool open(ComPort, std::string&) override { return true; }
    bool close(ComPort) override { return true; }
    bool set_line(ComPort, std::uint16_t, std::uint8_t) override { return true; }
    std::uint8_t line_status(ComPort) override { return LINE_STATUS_TRANSMITTER_EMPTY; }
    void put(ComPort, std::uint8_t) override {}

    void collect(ComPort, ReceiveRing& ring) override {
        while (!arriving_.empty() && ring_free_space(ring) > 0) {
            ring_append(ring, arriving_.front());
            arriving_.pop_front();
        }
    }

    void wait_input(ComPort, std::int32_t deadline_cs) override {
        if (!arriving_.empty()) return;
        const std::size_t count = next_ < size_ ? data_[next_++] : 0;
        for (std::size_t i = 0; i < count && next_ < size_; ++i) arriving_.push_back(data_[next_++]);
        if (arriving_.empty() && deadline_cs > now_cs_) now_cs_ = deadline_cs;
    }

    void wait_transmitter(ComPort) override {}
    void pause_cs(std::int32_t n) override { now_cs_ += n; }
    std::int32_t clock_cs() override { return now_cs_; }
    std::string device_name(ComPort) override { return "fuzzed"; }
    void choose_device(ComPort, const std::string&) override {}
    std::string lost_reason(ComPort) override { return ""; }
    std::string device_origin(ComPort) override { return "the fuzz input"; }
    bool device_named(ComPort) override { return false; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
    std::deque<std::uint8_t> arriving_;
    std::int32_t now_cs_ = 0;
};

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedRadio radio(data, size);
    RunCleanups cleanups;
    Link link = link_over(radio);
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
