// The log of every radio the tools programmed or read: one JSON line per
// radio, appended to $XDG_STATE_HOME/radioprog/log.jsonl unless --log names
// another file or --no-log asks for none.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a run did to the radio, as its line names it: a read into an image
// is a read and a program from one a program (the file names which); a
// series' radios are each their operation's, with series_radio.
enum class LoggedOperation { none, program, read, compare, identify };

// "program", "read", "compare", "identify"; empty for none.
const char* logged_operation_name(LoggedOperation operation);

// One radio's line of the log. Empty texts and absent values are null.
struct RunLogEntry {
    std::string time;              // when the radio's run began, ISO 8601 with the offset
    std::string tool;
    LoggedOperation operation = LoggedOperation::none;
    std::string version;
    std::string device;            // the path the tool opened
    std::string device_by_id;      // its name under /dev/serial/by-id
    bool simulated = false;        // --port simulated: no real radio was touched
    std::string radio_type;        // from the radio's identification, two hexadecimal digits
    std::string software_version;
    std::string file;              // the personality file or image, as an absolute path
    std::string file_sha256;       // of the file as read (radioprog) or as saved (radioread)
    std::string image_sha256;      // of the 256 bytes written or read
    std::string outcome;           // the outcome line without the tool's name
    int status = 0;
    double duration_s = 0;
    std::optional<int> series_radio;  // the radio's number in a --repeat series
};

// The entry as one line of JSON, ending in '\n'. Texts that are not UTF-8
// keep every byte: each one above 0x7F becomes \u00XX.
std::string run_log_line(const RunLogEntry& entry);

// $XDG_STATE_HOME/radioprog/log.jsonl, or ~/.local/state/radioprog/log.jsonl
// when XDG_STATE_HOME is unset or not an absolute path; empty without either.
// On Windows %LOCALAPPDATA%\radioprog\log.jsonl. (run_log_path_*.cpp)
std::string default_run_log_path();

// Where a run's lines go, whether a failure has been said already, and the
// line of the radio at hand.
struct RunLog {
    std::string path;           // empty: no log
    bool make_folders = false;  // the default log's folders are made when missing
    bool failed = false;        // said once on standard error; no further lines tried
    RunLogEntry entry;
    std::chrono::steady_clock::time_point entry_started;
    int entries_logged = 0;
    bool entry_logged = false;  // the line of the radio at hand is written
};

struct Outcome;
struct Station;

// A radio's line of the log begins: its time and the clock of its duration.
void begin_log_entry(Station& station);
// The file of the line: its absolute path and the SHA-256 of its bytes (none
// when empty).
void set_log_file(Station& station, const std::string& name, const std::vector<std::uint8_t>& bytes);
// Ends the radio's line with the device, the radio's identification, the
// outcome line and the status, and appends it. A log that cannot be written
// is said once on the station's standard error and changes nothing else.
void write_log_entry(Station& station, const std::string& outcome_line, int status);
void write_log_entry(Station& station, const Outcome& outcome);
// The run's one line when it ended before a radio's line was written (the
// port could not be opened, say).
void write_run_log_entry(Station& station, const Outcome& outcome);

// The SHA-256 of those bytes as hexadecimal digits.
std::string digest_of(const std::vector<std::uint8_t>& bytes);
