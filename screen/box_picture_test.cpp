#include "screen/box_picture.h"

#include <gtest/gtest.h>

namespace {

// A null second line gives a box without one, seven rows high instead of eight.
BoxContent box_of(const char* text, BoxMode mode, const char* second_line = nullptr) {
    return {text, second_line != nullptr, second_line ? second_line : "", mode, &box_style(mode)};
}

}  // namespace

TEST(BoxPicture, ABoxWithoutSecondLineSitsAtTheTerminalsPlaceWithTextAndFooter) {
    BoxPicture picture = picture_of_box(box_of("Programming radio", BoxMode::standby));
    EXPECT_EQ(picture.top, 10);
    EXPECT_EQ(picture.left, 10);
    // Half the steps in 240 hundredths of a second: 50%, with 2.4 s gone and as much left.
    put_progress(picture, 4, 8, 240);
    const std::vector<std::string> expected = {
        "┌───────────────────────────────────────────────────────────┐",
        "│                                                           │",
        "│                     Programming radio                     │",
        "│      |##########          |  50%  2.4 s, 2.4 s left       │",
        "│                     Please Stand By.                      │",
        "│                                                           │",
        "└───────────────────────────────────────────────────────────┘",
    };
    EXPECT_EQ(text_of_picture(picture), expected);
    EXPECT_EQ(picture.cursor_row, 4);
    EXPECT_EQ(picture.cursor_column, 22 + 16);
    EXPECT_EQ(box_screen_columns(), 71);
    EXPECT_EQ(box_screen_rows(), 18);
}

TEST(BoxPicture, TheSecondLineStartsUnderTheTextAndTheBorderIsNeverDrawnOver) {
    // The text has 31 characters and starts at column 30 - 15 = 15, which leaves 45 columns for
    // the second line. The expected row shows it cut before the semicolon.
    BoxPicture picture = picture_of_box(box_of("Failed to initialize Comm Port.", BoxMode::wait,
                                               "COM3: in use by another program; a second line far too long to fit"));
    put_progress(picture, 1, 8, 10);  // no room under a second line: left out
    const std::vector<std::string> lines = text_of_picture(picture);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "│              Failed to initialize Comm Port.              │");
    EXPECT_EQ(lines[3], "│              COM3: in use by another program              │");
    EXPECT_EQ(lines[5], "│                Press enter to continue.                   │");
    EXPECT_EQ(lines[7], "└───────────────────────────────────────────────────────────┘");
    EXPECT_EQ(picture.rows[0][0].attribute, BOX_BORDER_ATTR);
    // Column 20 lies within the text, which begins at column 15.
    EXPECT_EQ(picture.rows[2][20].attribute, MSG_ATTR);
    EXPECT_EQ(picture.cursor_row, 5);
}

// Each bar as if it were the first: the one before it leaves nothing behind
// ("100%  4.2 ss left", "3.0 s leftt").
TEST(BoxPicture, EachProgressBarIsDrawnOnABlankRow) {
    const BoxContent box = box_of("Reading radio personality.", BoxMode::standby);
    BoxPicture moving = picture_of_box(box);
    const struct {
        int done;
        std::int32_t elapsed_cs;
    } steps[] = {{1, 203}, {4, 420}, {6, 1260}, {8, 1680}};  // 14.2 s left, 4.2 s, 4.2 s, none
    for (const auto& step : steps) {
        put_progress(moving, step.done, 8, step.elapsed_cs);
        BoxPicture fresh = picture_of_box(box);
        put_progress(fresh, step.done, 8, step.elapsed_cs);
        EXPECT_EQ(text_of_picture(moving), text_of_picture(fresh)) << step.done;
    }
}
