#include "common/console_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleText, WholeLinesWhileMoreIsComingAndNeverPartOfACharacter) {
    struct Case {
        const char* pending;
        bool more_waiting;
        std::size_t ready;
    };
    const Case cases[] = {
        {"radioprog: Funkger\xC3\xA4t 7.PER: saved\nradio", true, 35},  // the whole line, the rest waits
        {"radioprog: Funkger", true, 0},                                 // no line end yet: more is coming
        {"radioprog: Funkger", false, 18},                               // nothing more: all of it
        {"Funkger\xC3", false, 7},                                       // the second byte of \xC3\xA4 to come
        {"Funkger\xC3\xA4", false, 9},
        {"\xE2\x94", false, 0},              // two of three bytes
        {"\xE2\x94\x80", false, 3},          // a box character whole
        {"x\xF0\x9F\x93", false, 1},         // three of four bytes
        {"x\xF0\x9F\x93\xBB", false, 5},
        {"\x80\x80\x80\x80", false, 4},      // no character at all: nothing to wait for
        {"", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console_text_ready(c.pending, c.more_waiting), c.ready) << c.pending << " " << c.more_waiting;
}

}  // namespace
