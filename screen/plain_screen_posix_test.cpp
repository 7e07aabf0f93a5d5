// The plain-line screen, with standard input and standard error redirected.
#include "screen/plain_screen.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/run_cleanup.h"
#include "tests/file_bytes.h"

namespace {

// Swaps the process's standard input and standard error for a pipe and a temporary file, and puts
// the real ones back in TearDown. The fixture hides the driver of the same name, which is
// therefore written ::PlainScreen.
class PlainScreen : public ::testing::Test {
protected:
    RunCleanups cleanups_;
    ::PlainScreen plain_;
    Screen screen_ = screen_over(plain_, cleanups_);
    void SetUp() override {
        plain_.cleanups = &cleanups_;
        saved_in_ = ::dup(STDIN_FILENO);
        saved_err_ = ::dup(STDERR_FILENO);
        // A file, unlike a pipe, takes any amount of output without a reader.
        err_file_ = std::tmpfile();
        ::dup2(::fileno(err_file_), STDERR_FILENO);
        ASSERT_TRUE(start_screen(screen_));
    }
    void TearDown() override {
        close_screen(screen_);
        ::dup2(saved_in_, STDIN_FILENO);
        ::dup2(saved_err_, STDERR_FILENO);
        ::close(saved_in_);
        ::close(saved_err_);
        std::fclose(err_file_);
    }
    // Standard input holds exactly these bytes, then ends.
    void input(const char* bytes) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // Everything is written before anybody reads, which works because these short texts fit in
        // the pipe's buffer. Closing the write end afterwards is what makes the input end.
        ASSERT_EQ(::write(fds[1], bytes, std::strlen(bytes)), (ssize_t)std::strlen(bytes));
        ::close(fds[1]);
        ::dup2(fds[0], STDIN_FILENO);
        ::close(fds[0]);
    }
    std::string errors() {
        std::fflush(stderr);
        return read_stream(err_file_);
    }

    int saved_in_ = -1, saved_err_ = -1;
    std::FILE* err_file_ = nullptr;
};

TEST_F(PlainScreen, EachBoxIsOneLine) {
    input("");
    message_box(screen_, "Writing radio personality.", BoxMode::standby, nullptr);
    message_box(screen_, "Is Prescaler modified? Press 'Y' if yes or 'N' to abort.", BoxMode::standby, "Refer to SVC-47120.");
    message_box(screen_, "Error in verify.", BoxMode::wait, nullptr);  // goes on at end of input
    // Prints nothing: the plain lines show progress only once done reaches total.
    show_progress(screen_, 3, 8, 100);
    show_progress(screen_, 8, 8, 512);
    EXPECT_EQ(errors(),
              "Writing radio personality.  [Please Stand By.]\n"
              "Is Prescaler modified? Press 'Y' if yes or 'N' to abort.  Refer to SVC-47120.  [Please Stand By.]\n"
              "\aError in verify.  [Press enter to continue.]\n"
              "  |####################| 100%  5.1 s\n");
}

TEST_F(PlainScreen, AnswersComeOnePerLine) {
    input("maybe\nx y\nN\n\nlater\n");
    const auto ask = [&] { return ask_yes_no(screen_, QuestionKind::overwrite, "File exists.", nullptr); };
    EXPECT_TRUE(ask());   // "maybe": m and a are ignored, y answers; the rest of the line goes
    EXPECT_TRUE(ask());   // "x y"
    EXPECT_FALSE(ask());  // "N"
    message_box(screen_, "Error in verify.", BoxMode::wait, nullptr);  // the empty line
    EXPECT_EQ(read_key(screen_), 'l');
}

TEST_F(PlainScreen, EndOfInputNeverAnswersYes) {
    input("zzz");
    EXPECT_FALSE(ask_yes_no(screen_, QuestionKind::overwrite, "File exists.", nullptr));
    EXPECT_EQ(read_key(screen_), KEY_END_OF_INPUT);
}

TEST_F(PlainScreen, InputThatNeverEndsALineCountsAsEnded) {
    const int zero = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(zero, 0);
    ::dup2(zero, STDIN_FILENO);
    ::close(zero);
    EXPECT_FALSE(ask_yes_no(screen_, QuestionKind::overwrite, "File exists.", nullptr));
    message_box(screen_, "Error in verify.", BoxMode::wait, nullptr);  // returns: no line to skip to
    EXPECT_EQ(read_key(screen_), KEY_END_OF_INPUT);
}

}  // namespace

namespace {

TEST_F(PlainScreen, QuietShowsOnlyQuestionsAndFailures) {
    input("y\n");
    plain_.quiet = true;
    message_box(screen_, "Beginning radio handshake sequence.", BoxMode::standby, nullptr);
    EXPECT_TRUE(ask_yes_no(screen_, QuestionKind::prescaler, "Is Prescaler modified? Press 'Y' if yes or 'N' to abort.",
                           nullptr));
    message_box(screen_, "Writing radio personality.", BoxMode::standby, nullptr);
    show_progress(screen_, 8, 8, 512);
    message_box(screen_, "Error in verify.", BoxMode::wait, nullptr);
    EXPECT_EQ(errors(),
              "Is Prescaler modified? Press 'Y' if yes or 'N' to abort.  [Please Stand By.]\n"
              "\aError in verify.  [Press enter to continue.]\n");
}

}  // namespace

namespace {

// A line that waits says what it waits for; none says it waits when it does not.
TEST_F(PlainScreen, ALineThatWaitsSaysForWhatAndNoneClaimsAWaitThatDoesNotCome) {
    input("\n");
    EXPECT_EQ(ask_for_key(screen_, QuestionKind::next_radio, "Connect the next radio, then press a key. Esc ends.",
                          "Radio 1: done"),
              0);
    screen_.answer_yes = true;
    message_box(screen_, "Error in verify.", BoxMode::wait, nullptr);  // --yes: goes on at once
    EXPECT_EQ(errors(),
              "Connect the next radio, then press a key. Esc ends.  Radio 1: done  "
              "[Press Enter for the next radio, or Esc then Enter to end the series.]\n"
              "\aError in verify.\n");
}

}  // namespace
