#include "desk/event_waits.h"

#include <algorithm>

std::uint64_t add_event_wait(EventWaits& waits, std::vector<std::string> devices, std::function<void()> wake) {
    if (waits.waiting.size() >= MAX_EVENT_WAITS) return 0;
    waits.waiting[++waits.last_number] = {std::move(devices), std::move(wake)};
    return waits.last_number;
}

void remove_event_wait(EventWaits& waits, std::uint64_t number) { waits.waiting.erase(number); }

void wake_event_waits(EventWaits& waits, const std::string& device) {
    // Taken out first: a wake may add or remove waits of its own.
    std::vector<std::function<void()>> woken;
    for (auto it = waits.waiting.begin(); it != waits.waiting.end();) {
        const std::vector<std::string>& followed = it->second.devices;
        if (std::find(followed.begin(), followed.end(), device) == followed.end()) {
            ++it;
            continue;
        }
        woken.push_back(std::move(it->second.wake));
        it = waits.waiting.erase(it);
    }
    for (const auto& wake : woken) wake();
}

std::string event_waits_full_reason() {
    return std::to_string(MAX_EVENT_WAITS) +
           " requests wait for a run's events already; close some of the desk's tabs and reload this one";
}
