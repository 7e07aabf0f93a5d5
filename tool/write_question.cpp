#include "tool/write_question.h"

#include <vector>

#include "codec/decoder.h"
#include "common/personality_fields.h"
#include "link/serial_port_list.h"
#include "screen/screen.h"
#include "tool/radio_reading.h"

namespace {

// A change table longer than this is cut: the question stays readable.
constexpr std::size_t CHANGES_LISTED = 12;

// The port as the technician knows it: its stable name where it has one.
std::string port_named(Station& station) {
    const std::string device = station_device(station);
    const std::string stable = station.simulated ? "" : stable_serial_name(device);
    return stable.empty() ? device : stable;
}

}  // namespace

std::string write_changes_line(const RadioImage& held, const RadioImage& to_write) {
    PersonalityRecord now;
    PersonalityRecord after;
    decode_radio_image(held, now);
    decode_radio_image(to_write, after);
    const std::vector<FieldDifference> changes = differing_fields(now, after);
    if (changes.empty()) return "the radio already holds this personality";
    std::string line = std::to_string(changes.size()) + (changes.size() == 1 ? " field changes: " : " fields change: ");
    for (std::size_t i = 0; i < changes.size() && i < CHANGES_LISTED; ++i)
        line += (i ? ", " : "") + changes[i].name + " " + changes[i].first + " \u2192 " + changes[i].second;
    if (changes.size() > CHANGES_LISTED) line += ", and " + std::to_string(changes.size() - CHANGES_LISTED) + " more";
    return line;
}

Step ask_before_writing(Station& station, const std::string& name, const RadioImage& to_write, const RadioImage* held) {
    RadioReading reading;
    if (!held) {
        if (auto stop = read_personality_from_radio(station, reading)) {
            Outcome outcome = stop.outcome();
            outcome.line += "; " + name + " not programmed: nothing was written";
            return outcome;
        }
        held = &reading.image;
    }
    const std::string question = "Write " + name + " to the radio on " + port_named(station) + "?";
    const std::string changes = write_changes_line(*held, to_write);
    if (ask_yes_no(*station.screen, QuestionKind::write, question.c_str(), changes.c_str())) return {};
    return Outcome{ExitStatus::declined, name + ": not programmed: cancelled before the write; the radio was not changed",
                   "declined", {}};
}
