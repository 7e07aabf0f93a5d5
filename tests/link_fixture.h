// Tests of the link against the simulated radio on its virtual clock, with
// the recording screen in place of the terminal.
#pragma once

#include <gtest/gtest.h>

#include "common/run_cleanup.h"
#include "link/port.h"
#include "tool/link_screen.h"
#include "tests/support/recording_screen.h"
#include "link/sim_port.h"

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        show_link_events_on(link, run_screen);
        link.cleanups = &cleanups;
        start_screen(run_screen);
        ASSERT_TRUE(open_radio_port(link, ComPort::com1));
    }
    void TearDown() override {
        close_radio_port(link, ComPort::com1);
        close_screen(run_screen);
    }
    std::vector<std::pair<std::string, BoxMode>> boxes() const {
        std::vector<std::pair<std::string, BoxMode>> shown;
        for (const ShownBox& b : screen.boxes) shown.emplace_back(b.text, b.mode);
        return shown;
    }
    double seconds() const { return static_cast<double>(line.now_us) / 1e6; }

    SimLine line;
    RecordingScreen screen;
    RunCleanups cleanups;
    Screen run_screen = screen_over(screen, cleanups);
    Link link = sim_link(line);
};
