#include "screen/windows_console_screen.h"

#include "common/console_output_windows.h"
#include "common/signal_wait_windows.h"
#include "common/windows_text.h"

namespace {

constexpr WORD BLANK_ATTRIBUTE = 0x07;  // light grey on black, as the boxes' background screen

SMALL_RECT visible_window(HANDLE out) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(out, &info);
    return info.srWindow;
}

int width_of(const SMALL_RECT& r) { return r.Right - r.Left + 1; }
int height_of(const SMALL_RECT& r) { return r.Bottom - r.Top + 1; }

bool large_enough(HANDLE out) {
    const SMALL_RECT w = visible_window(out);
    return width_of(w) >= box_screen_columns() && height_of(w) >= box_screen_rows();
}

// Writes cells into the window, its top-left corner the screen's origin.
void write_cells(HANDLE out, const std::vector<CHAR_INFO>& cells, int columns, int rows, int top, int left) {
    const SMALL_RECT w = visible_window(out);
    SMALL_RECT target{static_cast<SHORT>(w.Left + left), static_cast<SHORT>(w.Top + top),
                      static_cast<SHORT>(w.Left + left + columns - 1), static_cast<SHORT>(w.Top + top + rows - 1)};
    WriteConsoleOutputW(out, cells.data(), {static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, {0, 0}, &target);
}

void clear_window(HANDLE out) {
    const SMALL_RECT w = visible_window(out);
    const std::vector<CHAR_INFO> blank(static_cast<std::size_t>(width_of(w) * height_of(w)),
                                       CHAR_INFO{{L' '}, BLANK_ATTRIBUTE});
    write_cells(out, blank, width_of(w), height_of(w), 0, 0);
}

void draw_picture(WindowsConsoleScreen& c) {
    const BoxPicture& p = c.picture;
    const int rows = static_cast<int>(p.rows.size());
    const int columns = rows ? static_cast<int>(p.rows.front().size()) : 0;
    std::vector<CHAR_INFO> cells;
    cells.reserve(static_cast<std::size_t>(rows * columns));
    for (const auto& row : p.rows)
        for (const BoxCell& cell : row) cells.push_back(CHAR_INFO{{static_cast<WCHAR>(cell.character)}, cell.attribute});
    write_cells(c.out, cells, columns, rows, p.top, p.left);
    const SMALL_RECT w = visible_window(c.out);
    SetConsoleCursorPosition(c.out, {static_cast<SHORT>(w.Left + p.left + p.cursor_column),
                                     static_cast<SHORT>(w.Top + p.top + p.cursor_row)});
}

// The bell, as a terminal sounds it.
void sound_beep(WindowsConsoleScreen& c) {
    DWORD written = 0;
    WriteConsoleW(c.out, L"\a", 1, &written, nullptr);
}

}  // namespace

bool WindowsConsoleScreen::available() const {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

bool WindowsConsoleScreen::start(bool, std::string* reason) {
    WindowsConsoleScreen& c = *this;
    c.in = GetStdHandle(STD_INPUT_HANDLE);
    c.out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleMode(c.in, &c.saved_in_mode) || !GetConsoleMode(c.out, &c.saved_out_mode) ||
        !GetConsoleScreenBufferInfo(c.out, &info)) {
        if (reason) *reason = "the console cannot be used";
        return false;
    }
    if (!large_enough(c.out)) {
        if (reason)
            *reason = "the console window is too small for the message boxes: it needs at least 71 columns and 18 rows; "
                      "enlarge it or use -q for plain lines";
        return false;
    }
    GetConsoleCursorInfo(c.out, &c.saved_cursor);
    c.saved_cursor_position = info.dwCursorPosition;
    c.saved_window = info.srWindow;
    wchar_t title[1024] = {};
    GetConsoleTitleW(title, 1024);
    c.saved_title = title;
    // What is written meanwhile would land under the boxes and be covered when
    // the window's cells come back: it waits until they have.
    hold_console_output();
    // What the window showed comes back when the boxes go, as a terminal's screen does.
    const int columns = width_of(info.srWindow), rows = height_of(info.srWindow);
    c.saved_cells.assign(static_cast<std::size_t>(columns * rows), CHAR_INFO{});
    SMALL_RECT region = info.srWindow;
    if (!ReadConsoleOutputW(c.out, c.saved_cells.data(), {static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                            {0, 0}, &region))
        c.saved_cells.clear();
    // Single keys without Enter and without echo; window-size changes as
    // events; Ctrl-C still reaches the console-control handler.
    SetConsoleMode(c.in, ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS);
    clear_window(c.out);
    c.up = true;
    c.has_picture = false;
    return true;
}

void WindowsConsoleScreen::close() {
    WindowsConsoleScreen& c = *this;
    if (!c.up) return;
    c.up = false;
    c.has_picture = false;
    c.shown = BoxContent{};
    if (!c.saved_cells.empty())
        write_cells(c.out, c.saved_cells, width_of(c.saved_window), height_of(c.saved_window), 0, 0);
    SetConsoleCursorPosition(c.out, c.saved_cursor_position);
    SetConsoleCursorInfo(c.out, &c.saved_cursor);
    SetConsoleTitleW(c.saved_title.c_str());
    SetConsoleMode(c.in, c.saved_in_mode);
    SetConsoleMode(c.out, c.saved_out_mode);
    release_console_output();
}

namespace {

void draw_box(WindowsConsoleScreen& c, const BoxContent& box, bool sound) {
    // What lay under the previous box comes back before the new box is drawn.
    if (c.has_picture) clear_window(c.out);
    c.picture = picture_of_box(box);
    c.has_picture = true;
    if (sound && box.style->beeps) sound_beep(c);
    draw_picture(c);
}

// After a resize the current box comes back at once, silently; in a window
// now too small for it the screen stays empty until it is large enough again.
void redraw_after_resize(WindowsConsoleScreen& c) {
    clear_window(c.out);
    if (large_enough(c.out) && c.shown.style) draw_picture(c);
}

}  // namespace

bool WindowsConsoleScreen::show_box(const BoxContent& box) {
    shown = box;
    // The taskbar shows what the run is doing.
    SetConsoleTitleW(wide_of_utf8(box.text).c_str());
    draw_box(*this, box, true);
    return true;
}

// The next key pressed: its character, 0 for Enter and the other keys
// without a printable one, 27 for Esc; KEY_END_OF_INPUT when the console's
// input cannot be read any more.
std::int16_t WindowsConsoleScreen::read_key(const Question&) {
    WindowsConsoleScreen& c = *this;
    for (;;) {
        wait_for_handles(*c.cleanups, &c.in, 1, -1);
        INPUT_RECORD record{};
        DWORD got = 0;
        if (!ReadConsoleInputW(c.in, &record, 1, &got)) return KEY_END_OF_INPUT;
        if (got == 0) continue;
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            redraw_after_resize(c);
            continue;
        }
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        const WCHAR key = record.Event.KeyEvent.uChar.UnicodeChar;
        const WORD virtual_key = record.Event.KeyEvent.wVirtualKeyCode;
        // Shift, Ctrl and Alt alone are no keys.
        if (key == 0 && (virtual_key == VK_SHIFT || virtual_key == VK_CONTROL || virtual_key == VK_MENU)) continue;
        // Some consoles (wine's) give Esc as its virtual key alone, without the character.
        if (key == KEY_ESCAPE || virtual_key == VK_ESCAPE) return KEY_ESCAPE;
        if (key >= 0x20 && key <= 0x7E) {
            // The key shows behind the footer until the next box.
            DWORD written = 0;
            WriteConsoleW(c.out, &key, 1, &written, nullptr);
            return static_cast<std::int16_t>(key);
        }
        return 0;
    }
}

void WindowsConsoleScreen::acknowledge(const Question& question) { read_key(question); }
void WindowsConsoleScreen::beep() { sound_beep(*this); }

void WindowsConsoleScreen::show_progress(int done, int total, std::int32_t elapsed_cs) {
    if (!has_picture || shown.has_second_line) return;
    put_progress(picture, done, total, elapsed_cs);
    draw_picture(*this);
}
