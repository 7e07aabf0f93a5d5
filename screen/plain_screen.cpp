#include "screen/plain_screen.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/signal_wait.h"

namespace {

// An answer line longer than this is no answer: standard input is taken as ended
// (it could be /dev/zero, which would otherwise be read for ever).
constexpr std::size_t MAX_ANSWER_LINE = 4096;

std::size_t line_length = 0;
bool input_ended = false;
bool quiet = false;
std::string held_box_line;  // in quiet mode: the last progress box, shown if a key is asked for

void print_box_line(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// Reads one byte of standard input; KEY_END_OF_INPUT at its end.
std::int16_t read_input_byte() {
    while (!input_ended) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        wait_for_descriptors(&p, 1, nullptr);
        unsigned char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n != 1 || ++line_length > MAX_ANSWER_LINE) break;
        if (c == '\n') line_length = 0;
        return c;
    }
    input_ended = true;
    return KEY_END_OF_INPUT;
}

void skip_rest_of_line() {
    for (std::int16_t c = read_input_byte(); c != KEY_END_OF_INPUT && c != '\n';) c = read_input_byte();
}

bool plain_start(std::string*) {
    line_length = 0;
    input_ended = false;
    held_box_line.clear();
    return true;
}
void plain_close() { held_box_line.clear(); }

int plain_show_box(const BoxContent& box) {
    std::string line = box.style->beeps ? "\a" : "";
    line += box.text;
    if (box.has_second_line) line += "  " + box.second_line;
    line += "  [" + std::string(box.style->footer) + "]";
    held_box_line.clear();
    if (quiet && !box.style->waits && !box.style->beeps)
        held_box_line = line;
    else
        print_box_line(line);
    return 1;
}

std::int16_t plain_read_key() {
    if (!held_box_line.empty()) print_box_line(held_box_line);  // the question under it
    held_box_line.clear();
    const std::int16_t c = read_input_byte();
    if (c == '\r' || c == '\n') return 0;  // Enter has no key code of its own
    return c;
}

void plain_show_answer(const char* answer) {
    if (!held_box_line.empty()) print_box_line(held_box_line);  // the question it answers
    held_box_line.clear();
    print_box_line(std::string("  answered ") + answer);
}

void plain_beep() { std::fputc('\a', stderr); }

void plain_progress(int done, int total, std::int32_t elapsed_cs) {
    // Lines are not redrawn in place: only the end of each stage is printed.
    if (done < total || quiet) return;
    std::fprintf(stderr, "  %s\n", format_progress_bar(done, total, elapsed_cs).c_str());
}

}  // namespace

void set_plain_screen_quiet(bool on) { quiet = on; }

const ScreenDriver plain_screen_driver = {
    plain_start, plain_close, plain_show_box, skip_rest_of_line, plain_read_key, skip_rest_of_line, plain_beep,
    plain_progress, nullptr, nullptr, plain_show_answer,
};
