// A radio tool run in-process: the simulated radio behind the port, the
// recording screen in front, files in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "tool/tool_frame.h"
#include "tests/support/recording_screen.h"
#include "link/sim_port.h"
#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

// Gives a tool its whole surroundings through one ToolEnvironment: simulated port, recording
// screen, output streams, configuration path and a date that never changes. SetUp fills env with
// pointers to the fixture's own members, a test queues keys and calls run, then looks at screen,
// line and the files in dir.
inline std::string fixed_date() { return "12/22/26"; }

class RunTest : public ::testing::Test {
protected:
    using RunFunction = int (*)(int, const char* const*, const ToolEnvironment&);

    void SetUp() override {
        env.port = &line;
        env.screen = &run_screen;
        env.cleanups = &cleanups;
        env.out = dir.stream("standard-output");
        env.err = dir.stream("standard-error");
        env.config_path = dir.file("zel.ovr");
        env.today = fixed_date;
    }
    void TearDown() override {
        std::fclose(env.out);
        std::fclose(env.err);
    }
    // May be called several times in a test: the runs share the streams, the radio and any keys
    // still queued.
    int run(RunFunction function, std::vector<std::string> args) {
        std::vector<const char*> argv{"tool"};
        for (const auto& a : args) argv.push_back(a.c_str());
        return function(static_cast<int>(argv.size()), argv.data(), env);
    }
    static std::string text_of(std::FILE* f) { return read_stream(f); }
    std::vector<std::string> box_texts() const {
        std::vector<std::string> texts;
        for (const ShownBox& b : screen.boxes) texts.push_back(b.text);
        return texts;
    }
    void keys(const std::string& typed) {
        for (char c : typed) screen.keys.push_back(c);
    }

    // Order matters: run_screen is built from screen and cleanups, so both come before it, and
    // dir, declared first, is removed last.
    TempDir dir;
    SimLine line;
    RecordingScreen screen;
    RunCleanups cleanups;
    Screen run_screen = screen_over(screen, cleanups);
    ToolEnvironment env;
};
