// The screen on a POSIX terminal, through ncurses: the boxes keep the layout
// of an 80 x 25 text screen, anchored at the terminal's top-left corner.
#pragma once

#include <cstdio>

#include "screen/held_stderr_posix.h"
#include "screen/plain_screen.h"
#include "screen/box_picture.h"
#include "screen/screen.h"

// ncurses' own names for its handles (SCREEN and WINDOW), so that this
// header does not bring in its macros.
struct screen;
struct _win_st;

struct CursesScreen final : ScreenDriver {
    RunCleanups* cleanups = nullptr;  // acted on when a signal cuts the wait for a key short
    // The streams it uses; standard input and output unless a test gives it
    // a pseudo-terminal.
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    screen* terminal = nullptr;
    _win_st* box = nullptr;
    bool box_has_second_line = false;
    BoxContent shown{};  // the box on the screen now, drawn again after a resize
    HeldStandardError held_stderr;

    bool available() const override;
    bool start(bool quiet, std::string* reason) override;
    void close() override;
    bool show_box(const BoxContent& box) override;
    void acknowledge(const Question& question) override;
    std::int16_t read_key(const Question& question) override;
    void beep() override;
    void show_progress(int done, int total, std::int32_t elapsed_cs) override;
    void suspend() override;
    void resume() override;
    bool draws_boxes() const override { return true; }
};

// The screen of a POSIX terminal: the ncurses boxes where they can be shown,
// else the plain lines, the waits of both acting on those cleanups.
Screen terminal_screen(CursesScreen& curses, PlainScreen& plain, RunCleanups& cleanups);

// Whether ncurses knows the terminal named by TERM and it can place the
// cursor (a dumb terminal gets the plain lines).
bool curses_terminal_known(const CursesScreen& curses);

