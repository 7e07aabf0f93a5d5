#include "tool/radio_series.h"

#include "common/exit_status.h"
#include "link/port.h"
#include "screen/screen.h"
#include "tool/outcome_words.h"

namespace {

// The port opened afresh for the next radio: the technician may have moved
// the adapter, or plugged it in again, while the prompt waited. A port that
// cannot be opened is that radio's failure.
Step reopen_port(Station& station) {
    close_radio_port(station.link, station.port);
    std::string problem;
    if (open_radio_port(station.link, station.port, &problem)) return {};
    return Outcome{ExitStatus::port_failed, problem, problem, {}};
}

}  // namespace

Outcome run_radio_series(Station& station, const std::string& what, const char* done, const SeriesRadio& radio) {
    StationActivity& activity = station.activity;
    int succeeded = 0;
    int failed = 0;
    ExitStatus first_failed_status = ExitStatus::done;
    std::string failures;
    const auto so_far = [&] {
        std::string count = count_of_radios(succeeded) + " " + done;
        if (failed > 0) count += ", " + std::to_string(failed) + " failed (" + failures + ")";
        return count;
    };
    activity.in_series = true;
    activity.series_so_far = so_far();
    for (int number = 1;; ++number) {
        begin_log_entry(station);
        station.log.entry.series_radio = number;
        const Step reopened = number == 1 ? Step{} : reopen_port(station);
        const Outcome outcome = reopened ? reopened.outcome() : radio(number);
        write_log_entry(station, outcome);
        if (station.radio_done) station.radio_done(number, outcome);
        if (outcome.status == ExitStatus::done) {
            ++succeeded;
        } else {
            if (failed++ == 0) first_failed_status = outcome.status;
            failures += (failures.empty() ? "" : "; ") + ("radio " + std::to_string(number) + ": " + outcome.reason);
        }
        activity.series_so_far = so_far();
        activity.between_radios = true;
        const std::int16_t key =
            ask_for_key(*station.screen, QuestionKind::next_radio, "Connect the next radio, then press a key. Esc ends.",
                        ("Radio " + std::to_string(number) + ": " + outcome.line).c_str());
        if (key == KEY_ESCAPE || key == KEY_END_OF_INPUT) break;  // a signal from here on comes after the last radio
        activity.between_radios = false;
    }
    return {first_failed_status, what + ": " + so_far(), {}, {}};
}
