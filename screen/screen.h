// Message boxes and key input. Every message of the radio tools goes through
// message_box; the screen behind it is ncurses on a terminal, plain lines on
// standard error otherwise, or a recording fake in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// The operations a screen offers; one table per kind of screen.
struct ScreenDriver {
    bool (*start)(std::string* reason);
    void (*close)();
    // Shows the box; sounds the beep first when the mode beeps. Returns 0 when
    // the box cannot be shown.
    int (*show_box)(const BoxContent& box);
    // Waits for the acknowledgement of a MB_WAIT box.
    void (*acknowledge)();
    std::int16_t (*read_key)();
    // Consumes what is left of an answered line, where input comes in lines.
    void (*end_answer)();
    void (*beep)();
    // Progress of a transfer under the last box: done of total, after elapsed_cs.
    void (*show_progress)(int done, int total, std::int32_t elapsed_cs);
    // Gives the terminal back before the process stops (Ctrl-Z) and takes it
    // again when it continues; nullptr where there is nothing to give back.
    void (*suspend)();
    void (*resume)();
    // Shows the answer given for the technician (--yes) under the question;
    // nullptr where the box itself is enough.
    void (*show_answer)(const char* answer);
};

// Chooses the screen for the next start_screen; nullptr means ncurses when
// standard input and output are terminals, plain lines otherwise.
void use_screen_driver(const ScreenDriver* driver);
const ScreenDriver* chosen_screen_driver();

// Chooses a screen for the life of the object, then puts back the one before.
class ScopedScreenDriver {
public:
    explicit ScopedScreenDriver(const ScreenDriver* driver) : previous_(chosen_screen_driver()) {
        use_screen_driver(driver);
    }
    ~ScopedScreenDriver() { use_screen_driver(previous_); }
    ScopedScreenDriver(const ScopedScreenDriver&) = delete;
    ScopedScreenDriver& operator=(const ScopedScreenDriver&) = delete;

private:
    const ScreenDriver* previous_;
};

// Starts the screen. Returns false (with the reason) when it cannot show the
// boxes, for example on a terminal smaller than the box.
bool start_screen(std::string* reason = nullptr);
void close_screen();
// Whether the screen that is up draws boxes on the terminal (ncurses): what
// else goes to standard error waits until it is closed.
bool screen_draws_boxes();
int message_box(std::uint8_t attribute, const char* text, std::int16_t mode, const char* second_line);
std::int16_t read_key();
bool ask_yes_no();
// Any key as an answer, with the rest of its line where input comes in lines:
// Enter gives 0, Esc 27, the end of input KEY_END_OF_INPUT.
std::int16_t read_answer_key();
// --yes: every question is answered Y without a key, and no box waits for one.
void set_answer_yes(bool on);
void speaker_beep();
void show_progress(int done, int total, std::int32_t elapsed_cs);

// The progress bar text with the time spent and, while it runs, the time
// left: "|#####     |  50%  2.4 s, 2.4 s left".
std::string format_progress_bar(int done, int total, std::int32_t elapsed_cs);

// The text shortened to at most width characters for a box line. A line
// "DEVICE: reason" keeps the device and the key reason: the hints behind
// "; " or in parentheses go first, then the front of the device path, then
// the end of the text, each cut marked with "...".
std::string fit_box_line(const std::string& text, std::size_t width);
