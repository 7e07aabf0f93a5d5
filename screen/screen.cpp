#include "screen/screen.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "common/run_cleanup.h"
#include "screen/curses_screen.h"
#include "screen/plain_screen.h"

namespace {

const BoxMode MODES[] = {
    {"Press enter to continue.", 17, true, true},
    {"Please Stand By.", 22, false, false},
    {"Please enter choice.", 22, true, false},
    {"Press 'Y' to continue, 'N' to return.", 12, true, false},
};

const ScreenDriver* chosen = nullptr;
const ScreenDriver* active = nullptr;
bool answer_yes = false;

const ScreenDriver* current() { return active ? active : &plain_screen_driver; }

void close_screen_on_exit(void*) {
    if (active) active->close();
    active = nullptr;
}

void suspend_screen() {
    if (active && active->suspend) active->suspend();
}

void resume_screen() {
    if (active && active->resume) active->resume();
}

}  // namespace

const BoxMode& box_mode(std::int16_t mode) {
    if (mode >= 0 && mode <= 3) return MODES[mode];
    return MODES[MB_STANDBY];
}

void use_screen_driver(const ScreenDriver* driver) { chosen = driver; }
const ScreenDriver* chosen_screen_driver() { return chosen; }

bool start_screen(std::string* reason) {
    const ScreenDriver* driver = chosen;
    if (!driver) {
        const bool terminal = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO) && curses_terminal_known();
        driver = terminal ? &curses_screen_driver : &plain_screen_driver;
    }
    if (!driver->start(reason)) return false;
    active = driver;
    add_run_cleanup(close_screen_on_exit);
    set_stop_steps(suspend_screen, resume_screen);
    return true;
}

void close_screen() {
    remove_run_cleanup(close_screen_on_exit);
    close_screen_on_exit(nullptr);
}

bool screen_draws_boxes() { return active == &curses_screen_driver; }

int message_box(std::uint8_t attribute, const char* text, std::int16_t mode, const char* second_line) {
    const BoxMode& m = box_mode(mode);
    const BoxContent box{attribute, text, second_line != nullptr, second_line ? second_line : "", mode, &m};
    if (!current()->show_box(box)) return 0;
    if (m.waits && !answer_yes) current()->acknowledge();
    return 1;
}

std::int16_t read_key() { return current()->read_key(); }

void set_answer_yes(bool on) { answer_yes = on; }

bool ask_yes_no() {
    if (answer_yes) {
        if (current()->show_answer) current()->show_answer("Y (--yes)");
        return true;
    }
    for (;;) {
        const std::int16_t key = read_key();
        if (key == KEY_END_OF_INPUT) return false;  // never a yes that nobody gave
        if (key == 'Y' || key == 'y' || key == 'N' || key == 'n') {
            current()->end_answer();
            return key == 'Y' || key == 'y';
        }
    }
}

std::int16_t read_answer_key() {
    const std::int16_t key = read_key();
    if (key != KEY_END_OF_INPUT && key != 0) current()->end_answer();  // Enter ended its line already
    return key;
}

void speaker_beep() { current()->beep(); }

void show_progress(int done, int total, std::int32_t elapsed_cs) { current()->show_progress(done, total, elapsed_cs); }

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
    std::size_t end = std::min(reason.find("; "), reason.find(" ("));
    return end == std::string::npos ? reason : reason.substr(0, end);
}

std::string cut_end(const std::string& text, std::size_t width) {
    if (text.size() <= width) return text;
    if (width <= CUT.size()) return text.substr(0, width);
    return text.substr(0, width - CUT.size()) + CUT;
}

}  // namespace

std::string fit_box_line(const std::string& text, std::size_t width) {
    if (text.size() <= width) return text;
    const std::size_t separator = text.find(": ");
    if (separator == std::string::npos) return cut_end(text, width);
    const std::string device = text.substr(0, separator);
    const std::string reason = ": " + key_reason(text.substr(separator + 2));
    if (device.size() + reason.size() <= width) return device + reason;
    constexpr std::size_t SHORTEST_DEVICE = 12;  // enough of the path's end to know the device
    if (reason.size() + CUT.size() + SHORTEST_DEVICE <= width) {
        const std::size_t kept = width - reason.size() - CUT.size();
        return CUT + device.substr(device.size() - kept) + reason;
    }
    return cut_end(CUT + device.substr(device.size() - std::min(device.size(), SHORTEST_DEVICE)) + reason, width);
}
