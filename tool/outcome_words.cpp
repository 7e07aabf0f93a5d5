#include "tool/outcome_words.h"

#include <cstdio>

#include "common/file_io.h"
#include "link/port.h"
#include "link/protocol.h"
#include "link/transfer.h"
#include "tool/run_log.h"
#include "tool/station.h"

std::string radio_failure_reason(Station& station, LinkResult link_result) {
    switch (link_result) {
    case LinkResult::device_lost: {
        // Worded one way whether the device is gone from the machine or back
        // already: the technician pulls or replugs the adapter either way.
        const std::string reason = port_lost_reason(station.link, station.port);
        return "the device was lost: unplugged or reset" + (reason.empty() ? "" : " (" + reason + ")");
    }
    case LinkResult::other_type: {
        char types[80];
        std::snprintf(types, sizeof types, " (type %02X; the tools program type %02X)",
                      static_cast<unsigned>(station.link.identification[0]), static_cast<unsigned>(RADIO_TYPE_CODE));
        return "the radio is of another type" + std::string(types);
    }
    case LinkResult::mismatch:
        return "the verification failed";
    case LinkResult::stopped:
        return "stopped";
    case LinkResult::no_answer:
    case LinkResult::done:
        break;
    }
    return "the radio did not answer";
}

std::string radio_failure_outcome(Station& station, LinkResult link_result) {
    return station_device(station) + ": " + radio_failure_reason(station, link_result);
}

std::string partial_write_outcome(Station& station, const std::string& cause) {
    return "stopped on " + station_device(station) + " with " + std::to_string(station.link.write_blocks_sent) +
           " of " + std::to_string(WRITE_BLOCK_COUNT) + " blocks written" + (cause.empty() ? "" : " (" + cause + ")") +
           ": the radio now holds a partial personality; program it again before use";
}

StoppedRunWords words_of_a_stopped_run(Station& station, const std::string& cause) {
    const StationActivity& activity = station.activity;
    const std::string stopped = activity.personality + ": stopped (" + cause + ")";
    // Between two radios no radio is at hand, so the line for the log stays empty.
    if (activity.between_radios) return {{stopped + " between radios: " + activity.series_so_far}, ""};
    std::string line;
    if (activity.work == StationWork::programming) {
        // The count of sent blocks decides: none means an unchanged radio, fewer than all a
        // partial personality, and all of them a complete write that was not yet verified.
        const int blocks = station.link.write_blocks_sent;
        if (blocks == 0)
            line = stopped + " before the first block was written: the radio was not changed";
        else if (blocks < WRITE_BLOCK_COUNT)
            line = activity.personality + ": " + partial_write_outcome(station, cause);
        else
            line = stopped + " on " + station_device(station) +
                   " after the write, before its verification ended: check the radio with radioread --compare";
    } else if (activity.work == StationWork::reading) {
        // Outside a series the file on disk tells whether the save took place: if it still has the
        // identity noted before the run, it was not replaced.
        if (activity.in_series)
            line = stopped + ": nothing was saved of this radio";
        else
            line = stopped + (identity_of(activity.personality) == activity.personality_before
                                  ? ": the file was not changed"
                                  : " after the file was saved");
    }
    if (line.empty()) return {};
    // A single run says and logs the same line. In a series the spoken line gets the radio's
    // number and a second line sums up the radios before it, while the log line goes without the
    // number.
    if (!activity.in_series) return {{line}, line};
    const std::string radio = "radio " + std::to_string(station.log.entry.series_radio.value_or(0)) + ": ";
    return {{radio + line, stopped + ": before it: " + activity.series_so_far}, line};
}

std::string missing_file_outcome(const std::string& name) {
    const std::string other = name_in_other_case(name);
    return name + ": does not exist" + (other.empty() ? "" : "; there is " + other);
}

std::string count_of_radios(int n) { return std::to_string(n) + (n == 1 ? " radio" : " radios"); }
