#include "tool/write_question.h"

#include <filesystem>

#include "codec/decoder.h"
#include "common/utf8_path.h"
#include "link/serial_port_list.h"
#include "screen/screen.h"
#include "tool/field_words.h"
#include "tool/radio_command_line.h"
#include "tool/radio_reading.h"

namespace {

// A change line longer than this is cut: the terminal's box stays readable.
constexpr std::size_t CHANGES_LISTED = 12;

// The port as the technician knows it: its stable name where it has one.
std::string port_named(Station& station) {
    const std::string device = station_device(station);
    const std::string stable = stable_serial_name(device);
    return stable.empty() ? device : stable;
}

// The file as the folder lists it, never a path the technician did not give.
std::string name_in_folder(const std::string& name, const std::string& folder) {
    const std::filesystem::path path = path_of_utf8(name);
    if (!folder.empty()) {
        const std::filesystem::path inside = path.lexically_relative(path_of_utf8(folder));
        if (!inside.empty() && *inside.begin() != "..") return utf8_of_path(inside);
    }
    return utf8_of_path(path.filename());
}

}  // namespace

std::vector<std::string> write_changes(const RadioImage& held, const RadioImage& to_write) {
    PersonalityRecord now;
    PersonalityRecord after;
    decode_radio_image(held, now);
    decode_radio_image(to_write, after);
    return changes_in_words(now, after);
}

std::string changes_headline(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " field changes:" : " fields change:");
}

std::string write_changes_line(const RadioImage& held, const RadioImage& to_write) {
    const std::vector<std::string> changes = write_changes(held, to_write);
    if (changes.empty()) return "the radio already holds this personality";
    std::string line = changes_headline(changes.size()) + " ";
    for (std::size_t i = 0; i < changes.size() && i < CHANGES_LISTED; ++i) line += (i ? ", " : "") + changes[i];
    if (changes.size() > CHANGES_LISTED) line += ", and " + std::to_string(changes.size() - CHANGES_LISTED) + " more";
    return line;
}

std::string write_question_text(Station& station, const std::string& name, const std::string& folder) {
    const std::string radio = station.simulated ? SIMULATED_RADIO_WORDS : "the radio on " + port_named(station);
    return "Write " + name_in_folder(name, folder) + " to " + radio + "?";
}

Step ask_before_writing(Station& station, const std::string& name, const RadioImage& to_write, const RadioImage* held,
                        const std::string& folder) {
    RadioReading reading;
    if (!held) {
        if (auto stop = read_personality_from_radio(station, reading)) {
            Outcome outcome = stop.outcome();
            outcome.line += "; " + name + " not programmed: nothing was written";
            return outcome;
        }
        held = &reading.image;
    }
    const std::string question = write_question_text(station, name, folder);
    const std::string changes = write_changes_line(*held, to_write);
    if (ask_yes_no(*station.screen, QuestionKind::write, question.c_str(), changes.c_str(), write_changes(*held, to_write)))
        return {};
    return Outcome{ExitStatus::declined, name + ": not programmed: cancelled before the write; the radio was not changed",
                   "declined", {}};
}
