/*
 * Runs fit_box_line over a table of message lines and compares each result exactly, so the order
 * in which parts of a line are given up is pinned down together with the width limit.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FitBoxLine, KeepsTheDeviceAndTheKeyReason) {
    // The by-id path at width 45 shows the arithmetic: the reason with its colon takes 16
    // characters and the dots 3, which leaves the last 26 characters of the path.
    const struct {
        std::string text;
        std::size_t width;
        std::string shown;
    } cases[] = {
        {"/dev/ttyS0: no such device", 45, "/dev/ttyS0: no such device"},
        {"/dev/ttyUSB0: in use by another program (a modem manager or braille daemon?)", 45,
         "/dev/ttyUSB0: in use by another program"},
        {"/dev/ttyUSB0: permission denied; join group dialout", 40, "/dev/ttyUSB0: permission denied"},
        {"/dev/serial/by-id/usb-0403_6001_A50285BI-if00-port0: no such device", 45,
         "...3_6001_A50285BI-if00-port0: no such device"},
        {std::string(62, 'L'), 59, std::string(56, 'L') + "..."},
        // A series' radio in the prompt's second line: the number and the file
        // kept, the device cut from its front as above.
        {"Radio 1: M.PER: programmed and verified on /tmp/tmp.Xy3kQ9wZ/radioA", 55,
         "Radio 1: M.PER: programmed and verified on ...wZ/radioA"},
        {"Radio 12: /tmp/tmp.Xy3kQ9wZ/radioA: the radio did not answer; M.PER: the radio was not changed", 55,
         "Radio 12: ....Xy3kQ9wZ/radioA: the radio did not answer"},
        {"Radio 2: M.PER: written on /dev/ttyUSB0, but the verification failed", 55,
         "Radio 2: M.PER: written on /dev/ttyUSB0, but the ver..."},
    };
    for (const auto& c : cases) {
        const std::string shown = fit_box_line(c.text, c.width);
        EXPECT_EQ(shown, c.shown) << c.text;
        // Guards the table as well: an expected text wider than its own width fails here even when
        // it matches.
        EXPECT_LE(shown.size(), c.width) << c.text;
    }
}

}  // namespace
