// The screen on a terminal, through ncurses: the boxes keep the layout of an
// 80 x 25 text screen, anchored at the terminal's top-left corner.
#pragma once

#include <cstdio>

#include "screen/screen.h"

extern const ScreenDriver curses_screen_driver;

// Whether ncurses knows the terminal named by TERM and it can place the
// cursor (a dumb terminal gets the plain lines).
bool curses_terminal_known();

// The streams the curses screen uses; standard input and output unless a
// test gives it a pseudo-terminal.
void set_curses_streams(std::FILE* out, std::FILE* in);

inline constexpr int BOX_TOP = 10;
inline constexpr int BOX_LEFT = 10;
inline constexpr int BOX_WIDTH = 61;
inline constexpr int BOX_TEXT_ROW = 2;
inline constexpr int BOX_PROGRESS_ROW = 3;  // free in a box without a second line
