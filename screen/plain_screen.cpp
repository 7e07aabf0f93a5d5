#include "screen/plain_screen.h"

#include <cstdio>

#include "screen/standard_input.h"

namespace {

// An answer line longer than this is no answer: standard input is taken as ended
// (it could be /dev/zero, which would otherwise be read for ever).
constexpr std::size_t MAX_ANSWER_LINE = 4096;

PlainScreen& plain(void* state) { return *static_cast<PlainScreen*>(state); }

void print_box_line(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// Reads one byte of standard input; KEY_END_OF_INPUT at its end.
std::int16_t read_input_byte(PlainScreen& screen) {
    if (!screen.input_ended) {
        const std::int16_t c = read_standard_input_byte(*screen.cleanups);
        if (c >= 0 && ++screen.line_length <= MAX_ANSWER_LINE) {
            if (c == '\n') screen.line_length = 0;
            return c;
        }
    }
    screen.input_ended = true;
    return KEY_END_OF_INPUT;
}

void skip_rest_of_line(void* state) {
    PlainScreen& screen = plain(state);
    for (std::int16_t c = read_input_byte(screen); c != KEY_END_OF_INPUT && c != '\n';) c = read_input_byte(screen);
}

bool plain_start(void* state, bool quiet, std::string*) {
    PlainScreen& screen = plain(state);
    screen.line_length = 0;
    screen.input_ended = false;
    screen.quiet = quiet;
    screen.held_box_line.clear();
    return true;
}

void plain_close(void* state) {
    PlainScreen& screen = plain(state);
    screen.held_box_line.clear();
    screen.quiet = false;
}

int plain_show_box(void* state, const BoxContent& box) {
    PlainScreen& screen = plain(state);
    std::string line = box.style->beeps ? "\a" : "";
    line += box.text;
    if (box.has_second_line) line += "  " + box.second_line;
    line += "  [" + std::string(box.style->footer) + "]";
    screen.held_box_line.clear();
    if (screen.quiet && !box.style->waits && !box.style->beeps)
        screen.held_box_line = line;
    else
        print_box_line(line);
    return 1;
}

std::int16_t plain_read_key(void* state) {
    PlainScreen& screen = plain(state);
    if (!screen.held_box_line.empty()) print_box_line(screen.held_box_line);  // the question under it
    screen.held_box_line.clear();
    const std::int16_t c = read_input_byte(screen);
    if (c == '\r' || c == '\n') return 0;  // Enter has no key code of its own
    return c;
}

void plain_show_answer(void* state, const char* answer) {
    PlainScreen& screen = plain(state);
    if (!screen.held_box_line.empty()) print_box_line(screen.held_box_line);  // the question it answers
    screen.held_box_line.clear();
    print_box_line(std::string("  answered ") + answer);
}

void plain_beep(void*) { std::fputc('\a', stderr); }

void plain_progress(void* state, int done, int total, std::int32_t elapsed_cs) {
    // Lines are not redrawn in place: only the end of each stage is printed.
    if (done < total || plain(state).quiet) return;
    std::fprintf(stderr, "  %s\n", format_progress_bar(done, total, elapsed_cs).c_str());
}

}  // namespace

const ScreenDriver plain_screen_driver = {
    .available = nullptr,
    .start = plain_start,
    .close = plain_close,
    .show_box = plain_show_box,
    .acknowledge = skip_rest_of_line,
    .read_key = plain_read_key,
    .end_answer = skip_rest_of_line,
    .beep = plain_beep,
    .show_progress = plain_progress,
    .suspend = nullptr,
    .resume = nullptr,
    .show_answer = plain_show_answer,
    .draws_boxes = false,
};
