// A radio tool's run on Windows: the COM ports, the console's boxes or the
// plain lines, and the cleanups a console stop (Ctrl-C, Ctrl-Break, the
// window closed) runs.
#include "tool/tool_host.h"

#include "common/run_cleanup.h"
#include "common/signal_wait.h"
#include "link/windows_port.h"
#include "screen/plain_screen.h"
#include "screen/windows_console_screen.h"

int run_on_this_host(int argc, const char* const* argv, RadioToolRun run) {
    RunCleanups cleanups;
    WindowsPorts ports(cleanups);
    WindowsConsoleScreen console;
    console.cleanups = &cleanups;
    PlainScreen plain;
    plain.cleanups = &cleanups;
    Screen screen;
    screen.boxes = &console;
    screen.plain = &plain;
    screen.cleanups = &cleanups;
    const int status = run(argc, argv, environment_over(ports, screen, cleanups));
    act_on_pending_signal(cleanups);  // one that came after the run's last wait still ends it
    return status;
}
