// One run's link to the radio: the driver behind the port seam, the device
// that is open, the receive rings and the trace. The run
// owns it and hands it to every layer that talks to the radio.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "common/config.h"
#include "link/link_events.h"
#include "link/receive_ring.h"

class PortDriver;
struct RunCleanups;

struct Link {
    PortDriver* driver = nullptr;
    std::optional<ComPort> open_port;  // while one is open
    std::array<ReceiveRing, 2> rings{};
    std::FILE* trace = nullptr;    // the support trace, when RADIO_TRACE names one or -v asks for it
    std::string trace_path;        // the trace's file; empty when it goes to standard error
    bool trace_started = false;
    bool loss_traced = false;
    // The radio's last complete "G2" answer (type code, software version), for the run log
    // and for naming a radio of another type.
    std::array<std::uint8_t, 2> identification{};
    bool identified = false;
    int write_blocks_sent = 0;     // "G1" blocks of the current write that went out whole
    // Who learns what the link does; shared by the copies of a link (a
    // station is made from one), never null.
    std::shared_ptr<LinkEvents> events = std::make_shared<LinkEvents>();
    RunCleanups* cleanups = nullptr;  // puts the port back when a signal ends the run
    // Set by a host that stops the run from another thread (the desk's end):
    // the conversation stops at its next step, between two blocks of a write
    // or before the next character is waited for, and answers stopped. The
    // longest wait it then finishes first is one time-out (2 s).
    const std::atomic<bool>* stop = nullptr;
};

// Whether the host has asked the run to stop.
bool link_stop_asked(const Link& link);

// A link over that driver, which the caller keeps; it tells nobody what it
// does until events are handed in.
Link link_over(PortDriver& driver);
