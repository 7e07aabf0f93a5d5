#include "tool/outcome_words.h"

#include <cstdio>

#include "common/file_io.h"
#include "link/port.h"
#include "link/protocol.h"
#include "link/serial_port_list.h"
#include "link/transfer.h"
#include "tool/station.h"

std::string radio_failure_reason(Station& station, LinkResult link_result) {
    switch (link_result) {
    case LinkResult::device_lost:
        return "the device was lost: " +
               lost_device_explanation(station_device(station), port_lost_reason(station.link, station.port));
    case LinkResult::other_type: {
        char types[80];
        std::snprintf(types, sizeof types, " (type %02X; the tools program type %02X)",
                      static_cast<unsigned>(station.link.identification[0]), static_cast<unsigned>(RADIO_TYPE_CODE));
        return "the radio is of another type" + std::string(types);
    }
    case LinkResult::mismatch:
        return "the verification failed";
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

std::string missing_file_outcome(const std::string& name) {
    const std::string other = name_in_other_case(name);
    return name + ": does not exist" + (other.empty() ? "" : "; there is " + other);
}

std::string count_of_radios(int n) { return std::to_string(n) + (n == 1 ? " radio" : " radios"); }
