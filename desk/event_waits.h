// The requests for runs' events that the server holds open until one comes
// (POST /api/radio/events): each a wake the server's own thread calls when
// the run on any of the ports it follows says something, bounded in number
// (a request counts once, whatever the number of its ports) so that a page
// that opens many is refused instead of growing the desk's memory. Used on
// the server's thread alone.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// How long a request is held when nothing comes; the page then asks again.
inline constexpr std::chrono::seconds EVENTS_WAIT_BOUND{25};
// How many requests may wait at once, over every port and tab.
inline constexpr std::size_t MAX_EVENT_WAITS = 64;

struct EventWaits {
    struct Waiting {
        std::vector<std::string> devices;  // the ports followed
        std::function<void()> wake;
    };
    std::map<std::uint64_t, Waiting> waiting;  // by the number add gave
    std::uint64_t last_number = 0;
};

// The wait's number, or 0 when MAX_EVENT_WAITS wait already.
std::uint64_t add_event_wait(EventWaits& waits, std::vector<std::string> devices, std::function<void()> wake);

// Takes the wait away (a number no longer there is none).
void remove_event_wait(EventWaits& waits, std::uint64_t number);

// Wakes, and takes away, every wait that follows that port's run.
void wake_event_waits(EventWaits& waits, const std::string& device);

// The refusal when the waits are full.
std::string event_waits_full_reason();
