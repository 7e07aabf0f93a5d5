// The exit statuses of every tool of the package (radioprog, radioread,
// persprint, persedit, radiosim), one table: 0 is done, so that scripts,
// `set -e` and `&&` take a success as one, and a wrong command line is 2 in
// every tool. A number has a name for each meaning a tool gives it. Each step
// of a run answers with a Step: go on, or the status the run stops with.
#pragma once

#include <optional>

enum class ExitStatus : int {
    done = 0,              // programmed and verified; read and saved; --check would write; --compare the same;
                           // persprint: the report was written; radiosim: ended after its conversations
    same = 0,              // persedit: diff found them the same, check found nothing (0, as diff(1) says)
    declined = 1,          // nothing done because the technician said so: a question answered 'N'
    differs = 1,           // persedit: diff found a difference, check found something, edit's changes discarded
                           // (1, as diff(1) says)
    report_failed = 1,     // persprint: the personality file could not be read, or the report not written
    not_started = 1,       // radiosim: no pseudo-terminal, or an image file it refuses
    no_file = 2,           // the personality file does not exist, or no file name was given
    usage = 2,             // a wrong command line (every tool of the package)
    failed = 2,            // persedit: a file that cannot be read, parsed or written, or that another program
                           // holds; persprint, persedit: standard output could not be written
    port_failed = 3,       // the serial port could not be opened
    radio_failed = 4,      // the radio did not answer, is of another type, or could not be read
    verify_failed = 5,     // the image read back differs from the one written
    file_failed = 6,       // the personality file could not be opened or saved
    screen_failed = 7,     // the terminal cannot show the message boxes
    checksum_failed = 8,   // radioread: saved, but a channel block failed the radio's checksum
    refused = 9,           // a channel rule, or a value the radio would not hold as the file says
};

// The number the process ends with.
constexpr int exit_code(ExitStatus status) { return static_cast<int>(status); }

// What one step of a run came to: go on ({}), or stop with a status. Callers
// read `if (auto stop = step(...)) return *stop;`.
class [[nodiscard]] Step {
public:
    constexpr Step() = default;
    constexpr Step(ExitStatus stop) : stop_(stop) {}  // NOLINT: a status is a step that stops

    constexpr explicit operator bool() const { return stop_.has_value(); }
    constexpr ExitStatus operator*() const { return *stop_; }

private:
    std::optional<ExitStatus> stop_;
};
