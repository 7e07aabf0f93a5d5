// The exit statuses of every tool of the package (radioprog, radioread,
// persprint, persedit, radiosim), one table: 0 is done, so that scripts,
// `set -e` and `&&` take a success as one, and a wrong command line is 2 in
// every tool. A number has a name for each meaning a tool gives it. What a
// run came to is an Outcome; each step of a run answers with a Step: go on,
// or the outcome the run stops with.
#pragma once

#include <optional>
#include <string>
#include <utility>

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

// What a run, or one radio of a series, came to: the status it ends with and
// the words that say it. The tool's frame says the line, logs it and turns the
// status into the process's number; nothing else keeps an outcome.
struct [[nodiscard]] Outcome {
    ExitStatus status = ExitStatus::done;
    // "UNIT7.PER: programmed and verified on /dev/ttyUSB0", without the
    // tool's name; empty: nothing to say.
    std::string line;
    // A failure's short reason, for a series' line ("the radio did not answer").
    std::string reason;
    // What goes to standard output once the screen is closed.
    std::string report;
};

// What one step of a run came to: go on ({}), or stop with an outcome (a bare
// status says nothing more). Callers read `if (auto stop = step(...)) return
// *stop;` for the status, `stop.outcome()` for the words.
class [[nodiscard]] Step {
public:
    Step() = default;
    Step(ExitStatus stop) : stop_(Outcome{stop, {}, {}, {}}) {}  // NOLINT: a status is a step that stops
    Step(Outcome stop) : stop_(std::move(stop)) {}               // NOLINT: so is an outcome

    explicit operator bool() const { return stop_.has_value(); }
    ExitStatus operator*() const { return stop_->status; }
    const Outcome& outcome() const { return *stop_; }

private:
    std::optional<Outcome> stop_;
};
