// Standard input a byte at a time on Windows: a console is waited for with
// the console stop beside it, once what was written before is on it; a pipe or a file is read at once, and a console
// stop cancels that read (CancelSynchronousIo).
#include "screen/standard_input.h"

#include <windows.h>

#include "common/console_output_windows.h"
#include "common/signal_wait_windows.h"

std::int16_t read_standard_input_byte(RunCleanups& cleanups) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool console = GetConsoleMode(in, &mode);
    // The console echoes what is typed from where its read began: the prompt
    // must be there before.
    if (console) flush_console_output();
    for (;;) {
        if (console) wait_for_handles(cleanups, &in, 1, -1);
        unsigned char c = 0;
        DWORD got = 0;
        if (ReadFile(in, &c, 1, &got, nullptr)) {
            if (got == 1) return c;
            if (console) continue;  // a key without a character
            return -1;
        }
        if (GetLastError() != ERROR_OPERATION_ABORTED) return -1;
        act_on_pending_signal(cleanups);
    }
}
