#include "tests/stop_signal.h"

#include <thread>

#include "common/signal_wait_windows.h"

void deliver_stop_signal() {
    std::thread([] { record_console_stop(CTRL_BREAK_EVENT); }).detach();
}

// As Windows ends a console program by Ctrl-C or Ctrl-Break.
bool ended_by_stop_signal(int exit_status) { return static_cast<unsigned>(exit_status) == 0xC000013Au; }
