#include "tool/radio_series.h"

#include "common/exit_status.h"
#include "screen/screen.h"
#include "tool/tool_message.h"

ExitStatus run_radio_series(ToolFrame& frame, const ToolEnvironment& env, const std::string& what, const char* done,
                     const SeriesRadio& radio) {
    int succeeded = 0;
    int failed = 0;
    ExitStatus first_failed_status = ExitStatus::done;
    std::string failures;
    const auto so_far = [&] {
        std::string count = count_of_radios(succeeded) + " " + done;
        if (failed > 0) count += ", " + std::to_string(failed) + " failed (" + failures + ")";
        return count;
    };
    frame.in_series = true;
    frame.series_so_far = so_far();
    for (int number = 1;; ++number) {
        begin_log_entry(frame);
        frame.entry.series_radio = number;
        std::string failure;
        const ExitStatus status = radio(number, failure);
        write_log_entry(frame, env, status);
        say_problem(env.err, frame.tool, "radio " + std::to_string(number), frame.outcome);
        if (status == ExitStatus::done) {
            ++succeeded;
        } else {
            if (failed++ == 0) first_failed_status = status;
            failures += (failures.empty() ? "" : "; ") + ("radio " + std::to_string(number) + ": " + failure);
        }
        frame.series_so_far = so_far();
        frame.between_radios = true;
        message_box(*frame.screen, "Connect the next radio, then press a key. Esc ends.", BoxMode::standby,
                    ("Radio " + std::to_string(number) + ": " + frame.outcome).c_str());
        const std::int16_t key = read_answer_key(*frame.screen);
        if (key == KEY_ESCAPE || key == KEY_END_OF_INPUT) break;  // a signal from here on comes after the last radio
        frame.between_radios = false;
    }
    frame.outcome = what + ": " + so_far();
    return first_failed_status;
}
