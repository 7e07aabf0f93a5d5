#include "tool/tool_host.h"

#include "common/run_cleanup.h"
#include "common/signal_wait.h"
#include "link/posix_port.h"
#include "screen/curses_screen_posix.h"

int run_on_this_host(int argc, const char* const* argv, RadioToolRun run) {
    RunCleanups cleanups;
    PosixPorts ports(cleanups);
    CursesScreen curses;
    PlainScreen plain;
    Screen screen = terminal_screen(curses, plain, cleanups);
    const int status = run(argc, argv, environment_over(ports, screen, cleanups));
    act_on_pending_signal(cleanups);  // one that came after the run's last wait still ends it
    return status;
}
