#include "tool/radio_series.h"

#include "common/exit_status.h"
#include "screen/screen.h"

namespace {

constexpr std::int16_t KEY_ESCAPE = 27;

std::string count_of_radios(int n) { return std::to_string(n) + (n == 1 ? " radio" : " radios"); }

}  // namespace

ExitStatus run_radio_series(ToolFrame& frame, const ToolEnvironment& env, const std::string& what, const char* done,
                     const SeriesRadio& radio) {
    int succeeded = 0;
    int failed = 0;
    ExitStatus first_failed_status = ExitStatus::done;
    std::string failures;
    for (int number = 1;; ++number) {
        begin_log_entry(frame);
        frame.entry.series_radio = number;
        std::string failure;
        const ExitStatus status = radio(number, failure);
        write_log_entry(frame, env, status);
        std::fprintf(env.err, "%s: radio %d: %s\n", frame.tool, number, frame.outcome.c_str());
        if (status == ExitStatus::done) {
            ++succeeded;
        } else {
            if (failed++ == 0) first_failed_status = status;
            failures += (failures.empty() ? "" : "; ") + ("radio " + std::to_string(number) + ": " + failure);
        }
        message_box(*frame.screen, MSG_ATTR, "Connect the next radio, then press a key. Esc ends.", MB_STANDBY,
                    ("Radio " + std::to_string(number) + ": " + frame.outcome).c_str());
        const std::int16_t key = read_answer_key(*frame.screen);
        if (key == KEY_ESCAPE || key == KEY_END_OF_INPUT) break;
    }
    frame.outcome = what + ": " + count_of_radios(succeeded) + " " + done;
    if (failed > 0) frame.outcome += ", " + std::to_string(failed) + " failed (" + failures + ")";
    return first_failed_status;
}
