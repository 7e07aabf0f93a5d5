#include "tool/reading_series.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/file_io.h"
#include "common/utf8_path.h"
#include "tool/radio_reading.h"
#include "tool/radio_series.h"

namespace {

// The numbers that the folder's files begin with ("007_..." gives 7), but
// for the one file named.
std::vector<int> series_numbers_in(const std::string& folder, const std::string& but = "") {
    std::vector<int> numbers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_of_utf8(folder), error)) {
        const std::string name = utf8_of_path(entry.path().filename());
        const std::size_t digits = name.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string::npos || digits > 6 || name[digits] != '_' || name == but) continue;
        numbers.push_back(std::stoi(name.substr(0, digits)));
    }
    return numbers;
}

bool series_number_taken(const std::string& folder, int number, const std::string& but = "") {
    const std::vector<int> numbers = series_numbers_in(folder, but);
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The first number above those the folder's files begin with, so that a
// second series into the same folder goes on counting.
int next_series_number(const std::string& folder) {
    const std::vector<int> numbers = series_numbers_in(folder);
    return numbers.empty() ? 1 : *std::max_element(numbers.begin(), numbers.end()) + 1;
}

// "007_12-24-26.PER": the order, then the radio's date stamp (characters
// that do not belong in a file name left out), or "undated".
std::string series_file_name(int number, const PersonalityRecord& record) {
    std::string date;
    for (const char c : record.last_programmed) {
        if (c == '\0') break;
        if (c == '/') date += '-';
        else if (std::isalnum(static_cast<unsigned char>(c))) date += c;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d_", number);
    return prefix + (date.empty() ? std::string("undated") : date) + ".PER";
}

// One radio of the series into a new file of the folder.
Outcome read_series_radio(Station& station, const std::string& folder, int& number) {
    set_log_file(station, "", {});  // a radio that saves nothing has no file of its own
    RadioReading reading;
    if (auto stop = read_personality_from_radio(station, reading)) return stop.outcome();
    ReadingTargets targets;
    targets.new_files_only = true;
    Outcome outcome{ExitStatus::file_failed, {}, "not saved", {}};
    // A number is taken by any file of that number, whatever its date: one
    // made by another series meanwhile sends this radio on to the next number.
    // A series that finds a file of its number beside the one it has just made
    // gives the number up, so that two series never keep the same one.
    for (int tries = 0; tries < 100 && outcome.status == ExitStatus::file_failed; ++tries, ++number) {
        if (series_number_taken(folder, number)) continue;
        const std::string file_name = series_file_name(number, reading.record);
        targets.personality = folder + "/" + file_name;
        outcome = save_reading(station, targets, reading);
        if (outcome.status == ExitStatus::file_failed) {
            if (file_exists(targets.personality)) continue;
            break;
        }
        if (series_number_taken(folder, number, file_name)) {
            std::error_code ignored;
            std::filesystem::remove(path_of_utf8(targets.personality), ignored);
            outcome.status = ExitStatus::file_failed;
            outcome.reason = "not saved";
        }
    }
    if (outcome.status != ExitStatus::file_failed) log_reading(station, targets, reading);
    return outcome;
}

}  // namespace

Step check_series_folder(const std::string& folder) {
    FileError error;
    if (can_replace_file(folder + "/000_undated.PER", &error)) return {};
    return Outcome{ExitStatus::file_failed, folder + ": " + error.text, {}, {}};
}

Outcome read_radio_series(Station& station, const std::string& folder) {
    station.activity.work = StationWork::reading;
    int number = next_series_number(folder);
    return run_radio_series(station, folder, "read and saved",
                            [&](int) { return read_series_radio(station, folder, number); });
}
