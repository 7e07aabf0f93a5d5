#include "screen/plain_screen.h"

#include <cstdio>

#include "screen/standard_input.h"

namespace {

// An answer line longer than this is no answer: standard input is taken as ended
// (it could be /dev/zero, which would otherwise be read for ever).
constexpr std::size_t MAX_ANSWER_LINE = 4096;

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

void skip_rest_of_line(PlainScreen& screen) {
    for (std::int16_t c = read_input_byte(screen); c != KEY_END_OF_INPUT && c != '\n';) c = read_input_byte(screen);
}

// What the line says behind its text: the box's footer, but where the line
// waits for more than that footer says, or the footer claims a wait that
// does not come.
std::string footer_of(const BoxContent& box) {
    if (box.question && box.question->kind == QuestionKind::next_radio)
        return "  [Press Enter for the next radio, or Esc then Enter to end the series.]";
    if (box.style->waits && !box.question) return "";  // --yes: nothing waits
    return "  [" + std::string(box.style->footer) + "]";
}

}  // namespace

bool PlainScreen::start(bool quiet_lines, std::string*) {
    line_length = 0;
    input_ended = false;
    quiet = quiet_lines;
    held_box_line.clear();
    return true;
}

void PlainScreen::close() {
    held_box_line.clear();
    quiet = false;
}

bool PlainScreen::show_box(const BoxContent& box) {
    std::string line = box.style->beeps ? "\a" : "";
    line += box.text;
    if (box.has_second_line) line += "  " + box.second_line;
    line += footer_of(box);
    held_box_line.clear();
    if (quiet && !box.style->waits && !box.style->beeps)
        held_box_line = line;
    else
        print_box_line(line);
    return true;
}

void PlainScreen::acknowledge(const Question&) { skip_rest_of_line(*this); }
void PlainScreen::end_answer() { skip_rest_of_line(*this); }

std::int16_t PlainScreen::read_key(const Question&) {
    if (!held_box_line.empty()) print_box_line(held_box_line);  // the question under it
    held_box_line.clear();
    const std::int16_t c = read_input_byte(*this);
    if (c == '\r' || c == '\n') return 0;  // Enter has no key code of its own
    return c;
}

void PlainScreen::show_answer(const char* answer) {
    if (!held_box_line.empty()) print_box_line(held_box_line);  // the question it answers
    held_box_line.clear();
    print_box_line(std::string("  answered ") + answer);
}

void PlainScreen::beep() { std::fputc('\a', stderr); }

void PlainScreen::show_progress(int done, int total, std::int32_t elapsed_cs) {
    // Lines are not redrawn in place: only the end of each stage is printed.
    if (done < total || quiet) return;
    std::fprintf(stderr, "  %s\n", format_progress_bar(done, total, elapsed_cs).c_str());
}
