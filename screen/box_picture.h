// A message box as cells of an 80 x 25 text screen: the border, the text,
// the second line, the footer and the progress bar where the terminal's
// boxes put them. A screen that writes cells (the Windows console) draws this
// picture; the layout is tested on every host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.h"

// The box's place and size on an 80 x 25 screen, its text and progress rows.
inline constexpr int BOX_TOP = 10;
inline constexpr int BOX_LEFT = 10;
inline constexpr int BOX_WIDTH = 61;
inline constexpr int BOX_TEXT_ROW = 2;
inline constexpr int BOX_PROGRESS_ROW = 3;  // free in a box without a second line

struct BoxCell {
    char16_t character = u' ';
    std::uint8_t attribute = 0x07;  // PC text attribute: low nibble foreground, bits 4-6 background
};

struct BoxPicture {
    int top = 0;   // the box's place on the screen
    int left = 0;
    std::vector<std::vector<BoxCell>> rows;
    int cursor_row = 0;  // where a typed key shows: behind the footer, in box coordinates
    int cursor_column = 0;
};

// The picture of a box at its place in an 80 x 25 screen.
BoxPicture picture_of_box(const BoxContent& box);
// Puts the progress bar into the picture of a box without a second line.
void put_progress(BoxPicture& picture, int done, int total, std::int32_t elapsed_cs);
// The smallest window that holds a box, as columns and rows.
int box_screen_columns();
int box_screen_rows();
// The picture's rows as UTF-8 text (the border in line-drawing characters), for tests and traces.
std::vector<std::string> text_of_picture(const BoxPicture& picture);
