#include "common/signal_wait.h"
#include "desk/desk_run.h"
#include "tool/program_start.h"
#include "tool/tool_host.h"

int main(int argc, char** argv) {
    // A closed terminal or pipe on standard output is a write error, not the end of the desk.
    ignore_write_signals();
    const ProgramArguments arguments(argc, argv);
    return run_on_this_host(arguments.argc(), arguments.argv(), run_radiodesk);
}
