#include "screen/curses_screen_posix.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "common/signal_wait_posix.h"

namespace {

std::FILE* out_stream(const CursesScreen& c) { return c.out ? c.out : stdout; }
std::FILE* in_stream(const CursesScreen& c) { return c.in ? c.in : stdin; }

enum ColourPair : short { TEXT_PAIR = 1, BORDER_PAIR = 2 };

// The PC attributes on this terminal: colours where it has them, reverse
// video for the border where it has none.
attr_t curses_attribute(std::uint8_t pc_attribute) {
    const bool bright = pc_attribute & 0x08;
    if (pc_attribute == BOX_BORDER_ATTR)
        return has_colors() ? (COLOR_PAIR(BORDER_PAIR) | A_BOLD) : A_REVERSE;
    if (pc_attribute == MSG_ATTR) return has_colors() ? (COLOR_PAIR(TEXT_PAIR) | A_BOLD) : A_BOLD;
    return bright ? A_BOLD : A_NORMAL;
}

void draw_border(WINDOW* w, int rows) {
    wattrset(w, curses_attribute(BOX_BORDER_ATTR));
    mvwaddch(w, 0, 0, ACS_ULCORNER);
    mvwhline(w, 0, 1, ACS_HLINE, BOX_WIDTH - 2);
    mvwaddch(w, 0, BOX_WIDTH - 1, ACS_URCORNER);
    for (int row = 1; row < rows - 1; ++row) {
        mvwaddch(w, row, 0, ACS_VLINE);
        mvwaddch(w, row, BOX_WIDTH - 1, ACS_VLINE);
    }
    mvwaddch(w, rows - 1, 0, ACS_LLCORNER);
    mvwhline(w, rows - 1, 1, ACS_HLINE, BOX_WIDTH - 2);
    mvwaddch(w, rows - 1, BOX_WIDTH - 1, ACS_LRCORNER);
}

// Writes the text at that place; a place the window refuses leaves it out.
void put_text(WINDOW* w, int row, int column, const std::string& text) {
    if (wmove(w, row, column) == OK) waddstr(w, text.c_str());
}

bool large_enough() { return LINES >= box_screen_rows() && COLS >= box_screen_columns(); }

}  // namespace

bool CursesScreen::available() const {
    return ::isatty(fileno(in_stream(*this))) && ::isatty(fileno(out_stream(*this))) && curses_terminal_known(*this);
}

bool CursesScreen::start(bool, std::string* reason) {
    CursesScreen& c = *this;
    // In a UTF-8 locale the border is drawn with the terminal's own line characters.
    std::setlocale(LC_CTYPE, "");
    c.terminal = newterm(nullptr, out_stream(c), in_stream(c));
    if (!c.terminal) {
        if (reason) *reason = "the terminal cannot be used (is TERM set?)";
        return false;
    }
    if (!large_enough()) {
        endwin();
        delscreen(c.terminal);
        c.terminal = nullptr;
        if (reason)
            *reason = "the terminal is too small for the message boxes: it needs at least 71 columns and 18 rows; "
                      "enlarge it or use -q for plain lines";
        return false;
    }
    cbreak();
    noecho();
    nonl();
    if (has_colors()) {
        start_color();
        init_pair(TEXT_PAIR, COLOR_YELLOW, COLOR_BLACK);
        init_pair(BORDER_PAIR, COLOR_WHITE, COLOR_RED);
    }
    refresh();
    hold_standard_error(c.held_stderr);
    return true;
}

void CursesScreen::close() {
    CursesScreen& c = *this;
    if (!c.terminal) return;
    if (c.box) delwin(c.box);
    c.box = nullptr;
    c.shown = BoxContent{};
    echo();
    nocbreak();
    endwin();
    delscreen(c.terminal);
    c.terminal = nullptr;
    release_standard_error(c.held_stderr);
}

namespace {

bool draw_box(CursesScreen& c, const BoxContent& content, bool sound) {
    const int rows = content.has_second_line ? 8 : 7;
    WINDOW* next = newwin(rows, BOX_WIDTH, BOX_TOP, BOX_LEFT);
    if (!next) return false;
    if (c.box) delwin(c.box);
    c.box = next;
    WINDOW* box = next;
    c.box_has_second_line = content.has_second_line;
    keypad(box, TRUE);
    // What lay under the previous box comes back before the new box is drawn.
    touchwin(stdscr);
    wnoutrefresh(stdscr);

    draw_border(box, rows);
    wattrset(box, curses_attribute(MSG_ATTR));
    // Nothing is drawn over the border: texts too long for the box are shortened.
    constexpr int INSIDE = BOX_WIDTH - 2;
    const std::string text = fit_box_line(content.text, INSIDE);
    const int column = 30 - static_cast<int>(text.size() / 2);
    put_text(box, BOX_TEXT_ROW, column, text);
    if (content.has_second_line)
        put_text(box, BOX_TEXT_ROW + 1, column,
                 fit_box_line(content.second_line, static_cast<std::size_t>(BOX_WIDTH - 1 - column)));
    if (sound && content.style->beeps) beep();
    put_text(box, content.has_second_line ? 5 : 4, content.style->footer_column, content.style->footer);
    wnoutrefresh(box);
    doupdate();
    return true;
}

// After a resize the current box comes back at once, silently; on a terminal
// now too small for it the screen stays empty until it is large enough again.
void redraw_after_resize(CursesScreen& c) {
    clear();
    refresh();
    if (large_enough() && c.shown.style) draw_box(c, c.shown, false);
}

// Waits for a key without blocking inside ncurses, so that a signal wakes the
// wait; ncurses still hands out keys it holds already.
int next_key(CursesScreen& c, WINDOW* w) {
    const int input_fd = fileno(in_stream(c));
    nodelay(w, TRUE);
    bool readable_without_key = false;
    for (;;) {
        const int key = wgetch(w);
        if (key != ERR) return key;
        pollfd p{input_fd, POLLIN, 0};
        wait_for_descriptors(*c.cleanups, &p, 1, nullptr);
        if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN)) return ERR;
        // Readable twice and no key: the input has ended.
        if (p.revents & POLLIN) {
            if (readable_without_key) return ERR;
            readable_without_key = true;
        }
    }
}

}  // namespace

bool CursesScreen::show_box(const BoxContent& content) {
    shown = content;
    return draw_box(*this, content, true);
}

void CursesScreen::suspend() {
    def_prog_mode();
    endwin();
    release_standard_error(held_stderr);
}

void CursesScreen::resume() {
    hold_standard_error(held_stderr);
    reset_prog_mode();
    refresh();
}

std::int16_t CursesScreen::read_key(const Question&) {
    CursesScreen& c = *this;
    int key = next_key(c, c.box ? c.box : stdscr);
    // A resize is not a key: it neither acknowledges nor answers a box.
    while (key == KEY_RESIZE) {
        redraw_after_resize(c);
        key = next_key(c, c.box ? c.box : stdscr);
    }
    WINDOW* w = c.box ? c.box : stdscr;
    if (key == ERR) return KEY_END_OF_INPUT;
    if (key >= 0x20 && key <= 0x7E) {
        // The key shows behind the footer until the next box.
        waddch(w, static_cast<chtype>(key));
        wrefresh(w);
        return static_cast<std::int16_t>(key);
    }
    if (key >= KEY_MIN) return static_cast<std::int16_t>(key);
    if (key == KEY_ESCAPE) return KEY_ESCAPE;  // it ends a series of radios
    return 0;  // Enter and the other control characters have no code of their own
}

void CursesScreen::acknowledge(const Question& question) { read_key(question); }
void CursesScreen::beep() { ::beep(); }

void CursesScreen::show_progress(int done, int total, std::int32_t elapsed_cs) {
    if (!box || box_has_second_line) return;
    int cursor_row = 0, cursor_column = 0;
    getyx(box, cursor_row, cursor_column);
    const std::string bar = format_progress_bar(done, total, elapsed_cs);
    // The bar is centred and its length changes: the row is blanked first.
    put_text(box, BOX_PROGRESS_ROW, 1, std::string(BOX_WIDTH - 2, ' '));
    put_text(box, BOX_PROGRESS_ROW, 30 - static_cast<int>(bar.size() / 2), bar);
    wmove(box, cursor_row, cursor_column);
    wrefresh(box);
}

bool curses_terminal_known(const CursesScreen& curses) {
    const char* term = std::getenv("TERM");
    if (!term || !*term) return false;
    int error = 0;
    TERMINAL* saved = cur_term;
    if (setupterm(term, fileno(out_stream(curses)), &error) != OK) return false;
    // A terminal without cursor addressing (TERM=dumb) cannot place a box.
    const char* move_cursor = tigetstr("cup");
    const bool addressable = move_cursor && move_cursor != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    set_curterm(saved);
    return addressable;
}

Screen terminal_screen(CursesScreen& curses, PlainScreen& plain, RunCleanups& cleanups) {
    curses.cleanups = &cleanups;
    plain.cleanups = &cleanups;
    Screen on_terminal;
    on_terminal.boxes = &curses;
    on_terminal.plain = &plain;
    on_terminal.cleanups = &cleanups;
    return on_terminal;
}
