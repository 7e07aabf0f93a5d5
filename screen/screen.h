// Message boxes and key input. Every message of the radio tools goes through
// message_box; the screen behind it is ncurses on a terminal, plain lines on
// standard error otherwise, or a recording fake in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunCleanups;

// What a box asks of the technician.
enum class BoxMode : std::int16_t {
    wait,     // beep, "Press enter to continue.", waits for a key
    standby,  // "Please Stand By.", returns at once
    choice,   // beep, "Please enter choice."
    confirm,  // beep, "Press 'Y' to continue, 'N' to return."
};

// PC text attributes: low nibble foreground, bits 4-6 background.
inline constexpr std::uint8_t MSG_ATTR = 0x0E;         // every box's text: bright yellow on black
inline constexpr std::uint8_t BOX_BORDER_ATTR = 0x4F;  // bright white on red

// read_key's answer when no key can come any more (end of input).
inline constexpr std::int16_t KEY_END_OF_INPUT = -1;
// read_key's answer for Esc on every screen.
inline constexpr std::int16_t KEY_ESCAPE = 27;

// What a mode puts under the text; a value outside the modes behaves as standby.
struct BoxStyle {
    const char* footer;
    int footer_column;
    bool beeps;
    bool waits;
};
const BoxStyle& box_style(BoxMode mode);

// What a question asks. The terminal's boxes show their own texts for every
// kind; a screen with words of its own (the desk's page) picks them by it.
enum class QuestionKind : std::uint8_t {
    any_key,                         // a box that waits for a key to go on
    alternate_reference_oscillator,  // Y: the radio has one; N aborts the write
    prescaler,                       // Y: the radio's is modified; N aborts the write
    overwrite,                       // Y: the file is replaced; N: the read ends
    next_radio,                      // any key: the next radio of a series; Esc ends the series
    write,                           // Y: the radio is written; N: nothing is written (the desk's own)
};

// One question of a run. Its id is the run's count of questions so far, so
// that an answer given from afar names the question it answers.
struct Question {
    QuestionKind kind = QuestionKind::any_key;
    int id = 0;
    // What a screen that lists (the desk's page) shows item by item under the
    // question: the changes of a write. A terminal shows the second line.
    std::vector<std::string> listed{};
};

// A box as the screen is asked to show it.
struct BoxContent {
    std::string text;
    bool has_second_line;
    std::string second_line;
    BoxMode mode;
    const BoxStyle* style;  // what that mode shows
    // What the box asks and waits for; none when nothing waits under it
    // (a box that would wait does not with --yes).
    std::optional<Question> question = std::nullopt;
};

// The operations a screen offers; one kind of screen for each way of showing
// them (the terminal's boxes of each platform, plain lines, the tests'
// recording screen).
class ScreenDriver {
public:
    virtual ~ScreenDriver() = default;
    // Whether the screen can be shown here (the boxes need a terminal that can
    // place them).
    virtual bool available() const { return true; }
    // quiet: only questions, the boxes that wait or beep, and what the tool
    // prints itself (a screen with boxes is never started quiet).
    virtual bool start(bool quiet, std::string* reason) = 0;
    virtual void close() = 0;
    // Shows the box; sounds the beep first when the mode beeps. Returns false
    // when the box cannot be shown.
    virtual bool show_box(const BoxContent& box) = 0;
    // Waits for the acknowledgement of a BoxMode::wait box.
    virtual void acknowledge(const Question& question) = 0;
    // The next key, as the answer to that question (asked again, with the
    // same id, while the key answers nothing).
    virtual std::int16_t read_key(const Question& question) = 0;
    // Consumes what is left of an answered line, where input comes in lines.
    virtual void end_answer() {}
    virtual void beep() = 0;
    // Progress of a transfer under the last box: done of total, after elapsed_cs.
    virtual void show_progress(int done, int total, std::int32_t elapsed_cs) = 0;
    // Gives the terminal back before the process stops (Ctrl-Z) and takes it
    // again when it continues, where there is something to give back.
    virtual void suspend() {}
    virtual void resume() {}
    // Shows the answer given for the technician (--yes) under the question,
    // where the box itself is not enough.
    virtual void show_answer(const char*) {}
    // The screen owns the terminal while it is up: what else goes to standard
    // error waits until it is closed.
    virtual bool draws_boxes() const { return false; }

protected:
    ScreenDriver() = default;
    ScreenDriver(const ScreenDriver&) = default;
    ScreenDriver& operator=(const ScreenDriver&) = default;
};

// One run's screen. The tool's host fills in the screens it offers; the
// frame sets the flags from the command line before it starts the screen.
struct Screen {
    ScreenDriver* boxes = nullptr;  // the terminal's boxes, where there are any
    ScreenDriver* plain = nullptr;  // plain lines: no terminal, -q, and before a screen is up
    RunCleanups* cleanups = nullptr;  // closes the screen when a signal ends the run
    ScreenDriver* active = nullptr;   // the one started, while it is up
    bool quiet = false;               // -q: plain lines, only questions, failures and the last line
    bool answer_yes = false;          // --yes: every question answered Y, no box waits for a key
    int questions_asked = 0;          // the last question's id
};

// A screen that shows only what the driver shows (the tests' screens).
Screen screen_over(ScreenDriver& driver, RunCleanups& cleanups);

// Starts the boxes when they are available and the run is not quiet, else
// the plain lines. Returns false (with the reason) when it cannot show them, for
// example on a terminal smaller than the box.
bool start_screen(Screen& screen, std::string* reason = nullptr);
void close_screen(Screen& screen);
// Whether the screen that is up draws boxes on the terminal.
bool screen_draws_boxes(const Screen& screen);
int message_box(Screen& screen, const char* text, BoxMode mode, const char* second_line);
// Any key, as the answer to a question of its own.
std::int16_t read_key(Screen& screen);
// Shows the question in a BoxMode::standby box and waits for Y or N (Y at
// once with --yes, N at the end of input); `listed` goes with the question.
bool ask_yes_no(Screen& screen, QuestionKind kind, const char* text, const char* second_line,
                std::vector<std::string> listed = {});
// Shows the question in a BoxMode::standby box and takes any key as its
// answer, with the rest of its line where input comes in lines: Enter gives
// 0, Esc 27, the end of input KEY_END_OF_INPUT.
std::int16_t ask_for_key(Screen& screen, QuestionKind kind, const char* text, const char* second_line);
void speaker_beep(Screen& screen);
void show_progress(Screen& screen, int done, int total, std::int32_t elapsed_cs);

// The progress bar text with the time spent and, while it runs, the time
// left: "|#####     |  50%  2.4 s, 2.4 s left".
std::string format_progress_bar(int done, int total, std::int32_t elapsed_cs);

// The text shortened to at most width characters for a box line. A line
// "DEVICE: reason" keeps the device and the key reason: the hints behind
// "; " or in parentheses go first, then the front of the device path, then
// the end of the text, each cut marked with "...".
std::string fit_box_line(const std::string& text, std::size_t width);
