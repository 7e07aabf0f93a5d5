// Message boxes and key input. Every message of the radio tools goes through
// message_box; the screen behind it is ncurses on a terminal, plain lines on
// standard error otherwise, or a recording fake in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct RunCleanups;

inline constexpr std::int16_t MB_WAIT = 0;     // beep, "Press enter to continue.", waits for a key
inline constexpr std::int16_t MB_STANDBY = 1;  // "Please Stand By.", returns at once
inline constexpr std::int16_t MB_CHOICE = 2;   // beep, "Please enter choice."
inline constexpr std::int16_t MB_CONFIRM = 3;  // beep, "Press 'Y' to continue, 'N' to return."

// PC text attributes: low nibble foreground, bits 4-6 background.
inline constexpr std::uint8_t MSG_ATTR = 0x0E;         // bright yellow on black
inline constexpr std::uint8_t BOX_BORDER_ATTR = 0x4F;  // bright white on red

// read_key's answer when no key can come any more (end of input).
inline constexpr std::int16_t KEY_END_OF_INPUT = -1;

// What a mode puts under the text; modes outside 0..3 behave as MB_STANDBY.
struct BoxMode {
    const char* footer;
    int footer_column;
    bool beeps;
    bool waits;
};
const BoxMode& box_mode(std::int16_t mode);

// A box as the screen is asked to show it.
struct BoxContent {
    std::uint8_t attribute;
    std::string text;
    bool has_second_line;
    std::string second_line;
    std::int16_t mode;       // as the caller gave it
    const BoxMode* style;    // what that mode shows
};

// The operations a screen offers, each given the screen's own state; one
// table per kind of screen (the terminal's boxes of each platform, plain
// lines, the tests' recording screen).
struct ScreenDriver {
    // Whether the screen can be shown here (the boxes need a terminal that can
    // place them); nullptr: always.
    bool (*available)(void* state);
    // quiet: only questions, the boxes that wait or beep, and what the tool
    // prints itself (a screen with boxes is never started quiet).
    bool (*start)(void* state, bool quiet, std::string* reason);
    void (*close)(void* state);
    // Shows the box; sounds the beep first when the mode beeps. Returns 0 when
    // the box cannot be shown.
    int (*show_box)(void* state, const BoxContent& box);
    // Waits for the acknowledgement of a MB_WAIT box.
    void (*acknowledge)(void* state);
    std::int16_t (*read_key)(void* state);
    // Consumes what is left of an answered line, where input comes in lines.
    void (*end_answer)(void* state);
    void (*beep)(void* state);
    // Progress of a transfer under the last box: done of total, after elapsed_cs.
    void (*show_progress)(void* state, int done, int total, std::int32_t elapsed_cs);
    // Gives the terminal back before the process stops (Ctrl-Z) and takes it
    // again when it continues; nullptr where there is nothing to give back.
    void (*suspend)(void* state);
    void (*resume)(void* state);
    // Shows the answer given for the technician (--yes) under the question;
    // nullptr where the box itself is enough.
    void (*show_answer)(void* state, const char* answer);
    // The screen owns the terminal while it is up: what else goes to standard
    // error waits until it is closed.
    bool draws_boxes = false;
};

// A screen driver with its state.
struct ScreenChoice {
    const ScreenDriver* driver = nullptr;
    void* state = nullptr;
};

// One run's screen. The tool's host fills in the screens it offers; the
// frame sets the flags from the command line before it starts the screen.
struct Screen {
    ScreenChoice boxes;  // the terminal's boxes, where there are any
    ScreenChoice plain;  // plain lines: no terminal, -q, and before a screen is up
    RunCleanups* cleanups = nullptr;  // closes the screen when a signal ends the run
    ScreenChoice active;              // the one started, while it is up
    bool quiet = false;               // -q: plain lines, only questions, failures and the last line
    bool answer_yes = false;          // --yes: every question answered Y, no box waits for a key
};

// A screen that shows only what the driver shows (the tests' screens).
Screen screen_over(const ScreenDriver& driver, void* state, RunCleanups& cleanups);

// Starts the boxes when they are available and the run is not quiet, else
// the plain lines. Returns false (with the reason) when it cannot show them, for
// example on a terminal smaller than the box.
bool start_screen(Screen& screen, std::string* reason = nullptr);
void close_screen(Screen& screen);
// Whether the screen that is up draws boxes on the terminal.
bool screen_draws_boxes(const Screen& screen);
int message_box(Screen& screen, std::uint8_t attribute, const char* text, std::int16_t mode, const char* second_line);
std::int16_t read_key(Screen& screen);
bool ask_yes_no(Screen& screen);
// Any key as an answer, with the rest of its line where input comes in lines:
// Enter gives 0, Esc 27, the end of input KEY_END_OF_INPUT.
std::int16_t read_answer_key(Screen& screen);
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
