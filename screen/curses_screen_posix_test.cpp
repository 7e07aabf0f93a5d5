// The boxes as ncurses puts them on a pseudo-terminal, read back cell by cell
// from ncurses' own image of the display.
#include "screen/curses_screen_posix.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "common/run_cleanup.h"

namespace {

// Runs the driver on a pseudo-terminal: open_terminal gives the slave end to the driver and starts
// a thread that reads the master end, and the tests then type into the master and look at cells of
// ncurses' own image. open_terminal must come before start_screen, because it sets TERM and the
// streams. Inside this namespace the fixture hides the driver of the same name, so the driver is
// written ::CursesScreen.
class CursesScreen : public ::testing::Test {
protected:
    void open_terminal(const char* term, unsigned short rows, unsigned short columns) {
        ::setenv("TERM", term, 1);
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ::grantpt(master_);
        ::unlockpt(master_);
        const int slave = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        // A new pseudo-terminal reports 0 rows and 0 columns, so the size is set before the screen
        // is started on it.
        winsize size{rows, columns, 0, 0};
        ::ioctl(slave, TIOCSWINSZ, &size);
        // The duplicate gives each stream a descriptor of its own; otherwise the two fclose calls
        // in TearDown would close the same one twice.
        out_ = ::fdopen(::dup(slave), "w");
        in_ = ::fdopen(slave, "r");
        // Whatever ncurses writes is read away, so that it never blocks, and kept.
        drain_ = std::thread([this] {
            char buffer[4096];
            for (ssize_t n; !stop_ && (n = ::read(master_, buffer, sizeof buffer)) > 0;) {
                const std::lock_guard<std::mutex> hold(written_lock_);
                written_.append(buffer, static_cast<std::size_t>(n));
            }
        });
        curses_.cleanups = &cleanups_;
        curses_.out = out_;
        curses_.in = in_;
    }

    void TearDown() override {
        // The screen closes first, while its streams are open and the thread still drains them.
        close_screen(screen_);
        curses_.out = nullptr;
        curses_.in = nullptr;
        stop_ = true;
        // With both slave streams closed, a read blocked on the master fails, which lets the
        // thread leave its loop and be joined.
        if (out_) std::fclose(out_);
        if (in_) std::fclose(in_);
        if (master_ >= 0) ::close(master_);
        // The thread is not joinable when open_terminal stopped at a failed assertion before
        // starting it.
        if (drain_.joinable()) drain_.join();
    }

    // What reached the terminal since the last call, once ncurses has flushed it.
    std::string written_since() {
        // The pause gives the draining thread time to store what was just flushed.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::lock_guard<std::mutex> hold(written_lock_);
        // The text is taken out as it is returned, so a call made only to discard output gives the
        // next check a clean start.
        return std::exchange(written_, std::string());
    }
    // The slave was opened with O_NOCTTY, so the kernel has no foreground process to tell about
    // the new size. The signal is sent by hand, and to the run's thread, because that is the one
    // whose wait for a key must be cut short.
    void resize(unsigned short rows, unsigned short columns, pthread_t run_thread) {
        winsize size{rows, columns, 0, 0};
        ::ioctl(fileno(in_), TIOCSWINSZ, &size);
        ::pthread_kill(run_thread, SIGWINCH);
    }

    // Bytes written to the master arrive as keyboard input. They queue up, so a test can type the
    // answer before it shows the box that waits for it.
    void type(const char* keys) { ASSERT_EQ(::write(master_, keys, std::strlen(keys)), (ssize_t)std::strlen(keys)); }

    // curscr holds what ncurses believes is on the display after its last refresh; each cell is a
    // character together with its attributes.
    static chtype cell(int row, int column) { return mvwinch(curscr, row, column); }
    static char char_at(int row, int column) { return static_cast<char>(cell(row, column) & A_CHARTEXT); }
    // Line-drawing cells can share their character code with an ordinary letter, so the alternate
    // character set bit is compared too. Colour, bold and reverse are left out.
    static bool is(chtype c, chtype acs) {
        return (c & (A_CHARTEXT | A_ALTCHARSET)) == (acs & (A_CHARTEXT | A_ALTCHARSET));
    }
    static std::string row_text(int row, int from, int count) {
        std::string s;
        for (int c = from; c < from + count; ++c) s += char_at(row, c);
        return s;
    }

    RunCleanups cleanups_;
    ::CursesScreen curses_;
    // curses_ takes the place of the plain driver here, so calls made before the screen starts
    // would reach it as well.
    Screen screen_ = screen_over(curses_, cleanups_);
    int master_ = -1;
    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
    std::thread drain_;
    // Atomic because TearDown sets it while the draining thread reads it.
    std::atomic<bool> stop_{false};
    std::mutex written_lock_;
    std::string written_;
};

// A one-line box covers rows 10 to 16 and columns 10 to 70: text in row 12, footer in row 14.
TEST_F(CursesScreen, OneLineBoxGeometryAndColours) {
    open_terminal("xterm-256color", 25, 80);
    ASSERT_TRUE(start_screen(screen_));
    const std::string text = "Writing radio personality.";  // 26 characters: column 30 - 13
    message_box(screen_, text.c_str(), BoxMode::standby, nullptr);
    EXPECT_TRUE(is(cell(10, 10), ACS_ULCORNER));
    EXPECT_TRUE(is(cell(10, 40), ACS_HLINE));
    EXPECT_TRUE(is(cell(10, 70), ACS_URCORNER));
    EXPECT_TRUE(is(cell(13, 10), ACS_VLINE));
    EXPECT_TRUE(is(cell(13, 70), ACS_VLINE));
    EXPECT_TRUE(is(cell(16, 10), ACS_LLCORNER));
    EXPECT_TRUE(is(cell(16, 70), ACS_LRCORNER));
    EXPECT_EQ(row_text(12, 10 + 17, 26), text);
    // A blank just before the text shows that it starts at column 27 and no earlier.
    EXPECT_EQ(char_at(12, 10 + 16), ' ');
    EXPECT_EQ(row_text(14, 10 + 22, 16), "Please Stand By.");
    // The text is bold in colour pair 1 and the border uses pair 2.
    EXPECT_EQ(cell(12, 27) & A_COLOR, static_cast<chtype>(COLOR_PAIR(1)));
    EXPECT_TRUE(cell(12, 27) & A_BOLD);
    EXPECT_EQ(cell(10, 10) & A_COLOR, static_cast<chtype>(COLOR_PAIR(2)));
    EXPECT_EQ(cell(17, 10) & A_CHARTEXT, static_cast<chtype>(' '));
}

// A second line makes the box one row taller: the footer moves from row 14 to 15 and the bottom
// border from 16 to 17.
TEST_F(CursesScreen, TwoLineBoxesAndTheShorterBoxAfterThem) {
    open_terminal("xterm-256color", 25, 80);
    ASSERT_TRUE(start_screen(screen_));
    message_box(screen_, "Is Prescaler modified? Press 'Y' if yes or 'N' to abort.", BoxMode::standby, "Refer to SVC-47120.");
    // The first text has 56 characters, so it starts at 10 + 30 - 28 = 12, and the second line
    // starts in the same column instead of being centred by itself.
    EXPECT_EQ(row_text(12, 12, 6), "Is Pre");
    EXPECT_EQ(row_text(13, 12, 19), "Refer to SVC-47120.");
    EXPECT_EQ(row_text(15, 32, 16), "Please Stand By.");
    EXPECT_TRUE(is(cell(17, 10), ACS_LLCORNER));

    // Typed ahead, because message_box returns from a waiting box only after it is acknowledged,
    // and this thread would have nobody to press the key.
    type("k");
    message_box(screen_, "Failed to Restore initialized Comm Port.", BoxMode::wait, "   ERROR:  Interrupts still active     ");
    EXPECT_EQ(row_text(12, 20, 40), "Failed to Restore initialized Comm Port.");
    EXPECT_EQ(row_text(13, 20, 13), "   ERROR:  In");
    EXPECT_EQ(row_text(15, 27, 24), "Press enter to continue.");

    // This box ends one row higher than the last one, so the old bottom border in row 17 has to be
    // erased.
    message_box(screen_, "Reading radio personality.", BoxMode::standby, nullptr);
    EXPECT_TRUE(is(cell(16, 10), ACS_LLCORNER));
    EXPECT_EQ(row_text(17, 10, 61), std::string(61, ' '));  // row 17 as before any box
}

TEST_F(CursesScreen, FooterOfEveryModeAndLongTexts) {
    open_terminal("xterm-256color", 25, 80);
    ASSERT_TRUE(start_screen(screen_));
    // Each footer is paired with its column inside the box. The values 7 and -1 are no modes:
    // box_style gives them the stand-by style.
    const std::pair<BoxMode, std::pair<int, const char*>> modes[] = {
        {BoxMode::choice, {22, "Please enter choice."}},
        {BoxMode::confirm, {12, "Press 'Y' to continue, 'N' to return."}},
        {static_cast<BoxMode>(7), {22, "Please Stand By."}},
        {static_cast<BoxMode>(-1), {22, "Please Stand By."}},
    };
    for (const auto& [mode, footer] : modes) {
        message_box(screen_, "x", mode, nullptr);
        EXPECT_EQ(row_text(14, 10 + footer.first, static_cast<int>(std::strlen(footer.second))), footer.second) << static_cast<int>(mode);
    }
    // A text longer than the box is shortened to fit inside its border.
    message_box(screen_, std::string(62, 'L').c_str(), BoxMode::standby, nullptr);
    EXPECT_TRUE(is(cell(12, 10), ACS_VLINE));
    EXPECT_TRUE(is(cell(12, 70), ACS_VLINE));
    // Columns 11 to 69 leave 59 cells between the borders: 56 letters and the three dots.
    EXPECT_EQ(row_text(12, 11, 59), std::string(56, 'L') + "...");
    EXPECT_EQ(row_text(14, 32, 16), "Please Stand By.");
    // The second line starts under the first and ends before the border too.
    type("k");
    message_box(screen_, "Failed to initialize Comm Port.", BoxMode::wait,
                "/dev/serial/by-id/usb-0403_6001_A50285BI-if00-port0: in use by another program (a modem manager?)");
    // All rows between the top and bottom borders are checked, since an overlong line could
    // overwrite the border or wrap into the next row.
    for (int row = 11; row <= 15; ++row) {
        EXPECT_TRUE(is(cell(row, 10), ACS_VLINE)) << row;
        EXPECT_TRUE(is(cell(row, 70), ACS_VLINE)) << row;
    }
    // The first text has 31 characters and starts at column 25, which leaves 45 cells up to the
    // border. The reason must survive the cut; the device path and the hint in parentheses may
    // lose characters.
    EXPECT_NE(row_text(13, 25, 45).find("in use by another program"), std::string::npos) << row_text(13, 25, 45);
}

TEST_F(CursesScreen, KeysAnswerQuestionsAndWaits) {
    open_terminal("xterm-256color", 25, 80);
    ASSERT_TRUE(start_screen(screen_));
    const char* question = "Is Alt. REF.OSC installed? Press 'Y' if yes or 'N' to abort";
    type("a1\rY");
    EXPECT_TRUE(ask_yes_no(screen_, QuestionKind::alternate_reference_oscillator, question, nullptr));
    EXPECT_EQ(row_text(14, 10 + 22 + 16, 3), "a1Y");  // printable keys echo behind the footer
    type("xn");
    EXPECT_FALSE(ask_yes_no(screen_, QuestionKind::alternate_reference_oscillator, question, nullptr));
    type("\r");
    message_box(screen_, "Error in verify.", BoxMode::wait, nullptr);  // returns once Enter is read
    type("q");
    EXPECT_EQ(read_key(screen_), 'q');
    type("\r\x1b");  // the series' "press a key. Esc ends."
    const char* next = "Connect the next radio, then press a key. Esc ends.";
    EXPECT_EQ(ask_for_key(screen_, QuestionKind::next_radio, next, nullptr), 0);
    EXPECT_EQ(ask_for_key(screen_, QuestionKind::next_radio, next, nullptr), KEY_ESCAPE);
}

// A vt100 has no colours, so reverse video marks the border. Cell (12, 20) is a blank inside the
// box, left of the text, and must stay normal.
TEST_F(CursesScreen, MonochromeTerminalShowsTheBorderInReverseVideo) {
    open_terminal("vt100", 25, 80);
    ASSERT_TRUE(start_screen(screen_));
    message_box(screen_, "verifying the write.", BoxMode::standby, nullptr);
    EXPECT_TRUE(cell(10, 10) & A_REVERSE);
    EXPECT_FALSE(cell(12, 20) & A_REVERSE);
}

TEST_F(CursesScreen, ProgressBarOnTheFreeRow) {
    open_terminal("xterm-256color", 25, 80);
    ASSERT_TRUE(start_screen(screen_));
    message_box(screen_, "Writing radio personality.", BoxMode::standby, nullptr);
    show_progress(screen_, 4, 8, 243);
    // The expected strings follow from the formula: 2 of 8 fills 5 of 20 cells, and 100 hundredths
    // of a second for 2 parts leaves 300 for the other 6.
    const std::string bar = format_progress_bar(4, 8, 243);
    EXPECT_EQ(bar, "|##########          |  50%  2.4 s, 2.4 s left");
    EXPECT_EQ(format_progress_bar(2, 8, 100), "|#####               |  25%  1.0 s, 3.0 s left");
    EXPECT_EQ(format_progress_bar(8, 8, 400), "|####################| 100%  4.0 s");
    // The bar has 46 characters, so it is centred from column 17, in the row between text and
    // footer; the checks after it show that both are untouched.
    EXPECT_EQ(row_text(13, 10 + 30 - static_cast<int>(bar.size() / 2), static_cast<int>(bar.size())), bar);
    EXPECT_EQ(row_text(12, 27, 26), "Writing radio personality.");
    EXPECT_EQ(row_text(14, 32, 16), "Please Stand By.");
}

TEST_F(CursesScreen, EachProgressBarIsDrawnOnABlankRow) {
    open_terminal("xterm-256color", 25, 80);
    ASSERT_TRUE(start_screen(screen_));
    message_box(screen_, "Reading radio personality.", BoxMode::standby, nullptr);
    const struct {
        int done;
        std::int32_t elapsed_cs;
    } steps[] = {{1, 203}, {4, 420}, {8, 1680}};  // 14.2 s left, 4.2 s left, none
    for (const auto& step : steps) {
        show_progress(screen_, step.done, 8, step.elapsed_cs);
        const std::string bar = format_progress_bar(step.done, 8, step.elapsed_cs);
        std::string row(59, ' ');  // inside the border
        row.replace(static_cast<std::size_t>(30 - static_cast<int>(bar.size() / 2) - 1), bar.size(), bar);
        EXPECT_EQ(row_text(13, 11, 59), row) << step.done;
    }
}

TEST_F(CursesScreen, BoxesThatAskForAttentionBeep) {
    open_terminal("xterm-256color", 25, 80);
    ASSERT_TRUE(start_screen(screen_));
    // Throws away what starting the screen wrote, so that only output of the boxes is searched for
    // the bell.
    written_since();
    message_box(screen_, "Writing radio personality.", BoxMode::standby, nullptr);
    EXPECT_EQ(written_since().find('\a'), std::string::npos);
    type("\r");
    message_box(screen_, "Error in verify.", BoxMode::wait, nullptr);
    EXPECT_NE(written_since().find('\a'), std::string::npos);
}

// The box waits on the test's own thread while a second thread plays the user. acknowledged turns
// true only after message_box returns, so finding it false shows that a resize was not taken for a
// key.
TEST_F(CursesScreen, AResizeRedrawsTheBoxAndAnswersNothing) {
    open_terminal("xterm-256color", 25, 80);
    ASSERT_TRUE(start_screen(screen_));
    std::atomic<bool> acknowledged{false};
    const pthread_t run_thread = ::pthread_self();
    std::thread world([&] {
        // Gives the main thread time to draw the box and begin its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        resize(15, 60, run_thread);  // too small for the box: the run keeps waiting
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(acknowledged);
        // Drops the output of the shrinking, so that the text found next can only come from the
        // redraw.
        written_since();
        resize(30, 90, run_thread);  // large enough again: the box is back at once
        const std::string redrawn = written_since();
        EXPECT_NE(redrawn.find("Error in verify."), std::string::npos);
        EXPECT_EQ(redrawn.find('\a'), std::string::npos);  // drawn again silently
        EXPECT_FALSE(acknowledged);
        type("\r");
    });
    message_box(screen_, "Error in verify.", BoxMode::wait, nullptr);
    acknowledged = true;
    // Joined before the locals it holds by reference go out of scope.
    world.join();
    EXPECT_TRUE(is(cell(10, 10), ACS_ULCORNER));
}

TEST(CursesTerminal, OnlyTerminalsThatPlaceTheCursorGetTheBoxes) {
    const std::pair<const char*, bool> cases[] = {{"xterm-256color", true}, {"vt100", true}, {"dumb", false},
                                                  {"no-such-terminal", false}, {"", false}};
    // Its streams stay null, so the cases differ in TERM alone.
    const ::CursesScreen standard_streams;
    for (auto [term, boxes] : cases) {
        ::setenv("TERM", term, 1);
        EXPECT_EQ(curses_terminal_known(standard_streams), boxes) << term;
    }
}

// With 17 rows the last one is row 16: a one-line box would fit, but the bottom border of a
// two-line box is in row 17.
TEST_F(CursesScreen, TooSmallTerminalIsRefusedWithAReason) {
    open_terminal("xterm-256color", 17, 80);
    std::string reason;
    EXPECT_FALSE(start_screen(screen_, &reason));
    EXPECT_NE(reason.find("too small"), std::string::npos);
    EXPECT_NE(reason.find("enlarge it or use -q"), std::string::npos);
}

}  // namespace
