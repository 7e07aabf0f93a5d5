#include "screen/screen.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "common/run_cleanup.h"

namespace {

// box_style uses the mode's number as the index, so the order here must follow BoxMode.
const BoxStyle STYLES[] = {
    {"Press enter to continue.", 17, true, true},
    {"Please Stand By.", 22, false, false},
    {"Please enter choice.", 22, true, false},
    {"Press 'Y' to continue, 'N' to return.", 12, true, false},
};

// Before a screen is up (and after it is closed) boxes go to the plain lines.
ScreenDriver& current(const Screen& screen) { return screen.active ? *screen.active : *screen.plain; }

// Runs from close_screen or as a run cleanup. Clearing active makes a second call harmless and
// sends later boxes to the plain lines.
void close_screen_on_exit(void* context) {
    Screen& screen = *static_cast<Screen*>(context);
    if (screen.active) screen.active->close();
    screen.active = nullptr;
}

void suspend_screen(void* context) {
    if (ScreenDriver* active = static_cast<Screen*>(context)->active) active->suspend();
}

void resume_screen(void* context) {
    if (ScreenDriver* active = static_cast<Screen*>(context)->active) active->resume();
}

}  // namespace

const BoxStyle& box_style(BoxMode mode) {
    // A negative mode becomes a huge unsigned number, so the one comparison below catches values
    // on both sides of the range.
    const auto index = static_cast<std::size_t>(mode);
    return index < std::size(STYLES) ? STYLES[index] : STYLES[static_cast<std::size_t>(BoxMode::standby)];
}

Screen screen_over(ScreenDriver& driver, RunCleanups& cleanups) {
    Screen screen;
    screen.plain = &driver;
    screen.cleanups = &cleanups;
    return screen;
}

// The cleanups keep the address of this Screen, so it must not move or be destroyed before
// close_screen. When the driver fails to start, nothing is registered and active is unchanged.
bool start_screen(Screen& screen, std::string* reason) {
    ScreenDriver* chosen = !screen.quiet && screen.boxes && screen.boxes->available() ? screen.boxes : screen.plain;
    if (!chosen->start(screen.quiet, reason)) return false;
    screen.active = chosen;
    add_run_cleanup(*screen.cleanups, close_screen_on_exit, &screen);
    set_stop_steps(*screen.cleanups, suspend_screen, resume_screen, &screen);
    return true;
}

void close_screen(Screen& screen) {
    remove_run_cleanup(*screen.cleanups, close_screen_on_exit, &screen);
    set_stop_steps(*screen.cleanups, nullptr, nullptr, nullptr);
    close_screen_on_exit(&screen);
}

bool screen_draws_boxes(const Screen& screen) { return screen.active && screen.active->draws_boxes(); }

namespace {

Question next_question(Screen& screen, QuestionKind kind) { return {kind, ++screen.questions_asked}; }

bool show_box(Screen& screen, const char* text, BoxMode mode, const char* second_line,
              const std::optional<Question>& question) {
    const BoxStyle& style = box_style(mode);
    return current(screen).show_box({text, second_line != nullptr, second_line ? second_line : "", mode, &style, question});
}

}  // namespace

int message_box(Screen& screen, const char* text, BoxMode mode, const char* second_line) {
    std::optional<Question> acknowledged;
    if (box_style(mode).waits && !screen.answer_yes) acknowledged = next_question(screen, QuestionKind::any_key);
    if (!show_box(screen, text, mode, second_line, acknowledged)) return 0;
    if (acknowledged) current(screen).acknowledge(*acknowledged);
    return 1;
}

std::int16_t read_key(Screen& screen) { return current(screen).read_key(next_question(screen, QuestionKind::any_key)); }

bool ask_yes_no(Screen& screen, QuestionKind kind, const char* text, const char* second_line,
                std::vector<std::string> listed) {
    if (screen.answer_yes) {
        show_box(screen, text, BoxMode::standby, second_line, std::nullopt);
        current(screen).show_answer("Y (--yes)");
        return true;
    }
    Question question = next_question(screen, kind);
    question.listed = std::move(listed);
    show_box(screen, text, BoxMode::standby, second_line, question);
    for (;;) {
        const std::int16_t key = current(screen).read_key(question);
        if (key == KEY_END_OF_INPUT) return false;  // never a yes that nobody gave
        if (key == 'Y' || key == 'y' || key == 'N' || key == 'n') {
            current(screen).end_answer();
            return key == 'Y' || key == 'y';
        }
    }
}

std::int16_t ask_for_key(Screen& screen, QuestionKind kind, const char* text, const char* second_line) {
    const Question question = next_question(screen, kind);
    show_box(screen, text, BoxMode::standby, second_line, question);
    const std::int16_t key = current(screen).read_key(question);
    if (key != KEY_END_OF_INPUT && key != 0) current(screen).end_answer();  // Enter ended its line already
    return key;
}

void speaker_beep(Screen& screen) { current(screen).beep(); }

void show_progress(Screen& screen, int done, int total, std::int32_t elapsed_cs) {
    current(screen).show_progress(done, total, elapsed_cs);
}

// Times are in hundredths of a second and are cut, not rounded: 243 gives 2.4 s. done must lie
// between 0 and total, since the blanks are counted as WIDTH - filled.
std::string format_progress_bar(int done, int total, std::int32_t elapsed_cs) {
    constexpr int WIDTH = 20;
    const int percent = total > 0 ? done * 100 / total : 100;
    const int filled = total > 0 ? done * WIDTH / total : WIDTH;
    char text[96];
    std::snprintf(text, sizeof text, "|%s%s| %3d%%  %d.%d s", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                  std::string(static_cast<std::size_t>(WIDTH - filled), ' ').c_str(), percent, elapsed_cs / 100,
                  (elapsed_cs / 10) % 10);
    std::string bar = text;
    // Every block or byte takes the same line time, so the time so far gives the rest.
    if (done > 0 && done < total) {
        // Widened before multiplying, so that a long time multiplied by many parts does not
        // overflow.
        const std::int64_t left_cs = static_cast<std::int64_t>(elapsed_cs) * (total - done) / done;
        std::snprintf(text, sizeof text, ", %lld.%lld s left", static_cast<long long>(left_cs / 100),
                      static_cast<long long>((left_cs / 10) % 10));
        bar += text;
    }
    return bar;
}

namespace {

const std::string CUT = "...";

// The reason without its hints: what follows "; " or opens a parenthesis.
std::string key_reason(const std::string& reason) {
    // npos is the largest value, so min picks whichever mark is found first and gives npos only
    // when both are missing.
    std::size_t end = std::min(reason.find("; "), reason.find(" ("));
    return end == std::string::npos ? reason : reason.substr(0, end);
}

std::string cut_end(const std::string& text, std::size_t width) {
    if (text.size() <= width) return text;
    // Too narrow for the dots to leave any text, so the text is simply cut.
    if (width <= CUT.size()) return text.substr(0, width);
    return text.substr(0, width - CUT.size()) + CUT;
}

// "Radio 3: " before a series' outcome: the length of that label, else 0.
std::size_t series_label_length(const std::string& text) {
    const std::string RADIO = "Radio ";
    if (text.rfind(RADIO, 0) != 0) return 0;
    const std::size_t end = text.find_first_not_of("0123456789", RADIO.size());
    // Needs at least one digit followed by ": ". For "Radio 3: " the digits end at 7 and the
    // result is 9.
    return end != RADIO.size() && end != std::string::npos && text.compare(end, 2, ": ") == 0 ? end + 2 : 0;
}

// An outcome that names its file first and its device last ("UNIT7.PER:
// programmed and verified on /dev/ttyUSB0"): the device is cut from its front.
std::string fit_outcome(const std::string& text, std::size_t width) {
    const std::size_t on = text.rfind(" on /");
    // A space after the device means that it is not the last word, so the text is cut at its end
    // instead.
    if (on == std::string::npos || text.find(' ', on + 4) != std::string::npos) return cut_end(text, width);
    const std::string head = text.substr(0, on + 4);
    const std::string device = text.substr(on + 4);
    constexpr std::size_t SHORTEST_DEVICE = 7;  // "ttyUSB0": the device's own name
    if (head.size() + CUT.size() + SHORTEST_DEVICE > width) return cut_end(text, width);
    // The 50-character example above in a width of 48 has a head of 38, which leaves 7 after the
    // dots: "...ttyUSB0". In a width of 47 the check above would cut the end instead.
    return head + CUT + device.substr(device.size() - (width - head.size() - CUT.size()));
}

}  // namespace

std::string fit_box_line(const std::string& text, std::size_t width) {
    if (text.size() <= width) return text;
    // A radio's number is kept whole, and its outcome fitted as the outcome alone would be.
    if (const std::size_t label = series_label_length(text); label > 0 && label < width) {
        // Not empty, since label < width < text.size(), so front() may be called. A leading slash
        // means "device: reason", which the recursive call fits.
        const std::string outcome = text.substr(label);
        return text.substr(0, label) + (outcome.front() == '/' ? fit_box_line(outcome, width - label)
                                                               : fit_outcome(outcome, width - label));
    }
    const std::size_t separator = text.find(": ");
    if (separator == std::string::npos) return cut_end(text, width);
    const std::string device = text.substr(0, separator);
    const std::string reason = ": " + key_reason(text.substr(separator + 2));
    if (device.size() + reason.size() <= width) return device + reason;
    constexpr std::size_t SHORTEST_DEVICE = 12;  // enough of the path's end to know the device
    // With a width of 45 and a reason of 27 characters, 15 remain for the end of the device:
    // "...85BI-if00-port0: in use by another program".
    if (reason.size() + CUT.size() + SHORTEST_DEVICE <= width) {
        const std::size_t kept = width - reason.size() - CUT.size();
        return CUT + device.substr(device.size() - kept) + reason;
    }
    // The reason is too long even for a short device, so the device keeps its last 12 characters
    // and the reason loses its end.
    return cut_end(CUT + device.substr(device.size() - std::min(device.size(), SHORTEST_DEVICE)) + reason, width);
}
