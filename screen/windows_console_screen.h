// The screen on the Windows console: the boxes of the 80 x 25 layout written
// as cells (WriteConsoleOutputW), single keys from ReadConsoleInputW, the box
// drawn again when the window changes size. The console's modes, title,
// cursor and what the window showed are put back when it closes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "screen/box_picture.h"
#include "screen/screen.h"

struct WindowsConsoleScreen final : ScreenDriver {
    RunCleanups* cleanups = nullptr;  // acted on when a console stop cuts the wait for a key short
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE out = INVALID_HANDLE_VALUE;
    bool up = false;
    // What is put back at the end.
    DWORD saved_in_mode = 0;
    DWORD saved_out_mode = 0;
    CONSOLE_CURSOR_INFO saved_cursor{};
    COORD saved_cursor_position{};
    std::wstring saved_title;
    SMALL_RECT saved_window{};
    std::vector<CHAR_INFO> saved_cells;  // the window's contents before the boxes
    // The box on the screen now, drawn again after a resize.
    BoxContent shown{};
    BoxPicture picture;
    bool has_picture = false;

    bool available() const override;
    bool start(bool quiet, std::string* reason) override;
    void close() override;
    bool show_box(const BoxContent& box) override;
    void acknowledge(const Question& question) override;
    std::int16_t read_key(const Question& question) override;
    void beep() override;
    void show_progress(int done, int total, std::int32_t elapsed_cs) override;
    // No suspend or resume: a Windows console has no Ctrl-Z stop.
    bool draws_boxes() const override { return true; }
};
