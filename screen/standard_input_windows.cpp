// Standard input a byte at a time on Windows: a console is waited for with
// the console stop beside it, once what was written before is on it; a pipe
// or a file is read at once, and a console stop cancels that read
// (CancelSynchronousIo).
#include "screen/standard_input.h"

#include <windows.h>

#include "common/console_output_windows.h"
#include "common/signal_wait_windows.h"

namespace {

constexpr std::int16_t ESCAPE = 0x1B;
constexpr std::int16_t LINE_NOT_BEGUN = -1;

// Whether the console's read of a line has begun: the rest of that line
// comes from the console's own copy, whatever keys are typed meanwhile.
bool inside_console_line = false;

// Before a line's read begins: Esc, which the console's line editing would
// take to clear the line, is the key it is (a series ends by Esc, then
// Enter). The records a line's read would drop (a key let go, the mouse, the
// focus) go. LINE_NOT_BEGUN when the line's read is to begin or nothing is
// left to look at.
std::int16_t escape_before_line(HANDLE in, bool& nothing_left) {
    INPUT_RECORD record{};
    DWORD got = 0;
    nothing_left = false;
    while (PeekConsoleInputW(in, &record, 1, &got) && got == 1) {
        const bool key_down = record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown;
        if (key_down && record.Event.KeyEvent.wVirtualKeyCode != VK_ESCAPE) return LINE_NOT_BEGUN;
        ReadConsoleInputW(in, &record, 1, &got);
        if (key_down) return ESCAPE;
    }
    nothing_left = true;
    return LINE_NOT_BEGUN;
}

}  // namespace

std::int16_t read_standard_input_byte(RunCleanups& cleanups) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool console = GetConsoleMode(in, &mode);
    // The console echoes what is typed from where its read began: the prompt
    // must be there before.
    if (console) flush_console_output();
    for (;;) {
        if (console) {
            wait_for_handles(cleanups, &in, 1, -1);
            bool nothing_left = false;
            if (!inside_console_line && escape_before_line(in, nothing_left) == ESCAPE) return ESCAPE;
            if (nothing_left) continue;
        }
        unsigned char c = 0;
        DWORD got = 0;
        if (ReadFile(in, &c, 1, &got, nullptr)) {
            if (got == 1) {
                if (console) inside_console_line = c != '\n';
                return c;
            }
            if (console) continue;  // a key without a character
            return -1;
        }
        if (GetLastError() != ERROR_OPERATION_ABORTED) return -1;
        act_on_pending_signal(cleanups);
    }
}
