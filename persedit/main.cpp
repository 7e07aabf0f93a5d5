#include "common/signal_wait.h"
#include "persedit/persedit_run.h"
#include "tool/program_start.h"

int main(int argc, char** argv) {
    // A closed pipe or the file-size limit is reported as a write error
    // instead of ending the program silently.
    ignore_write_signals();
    const ProgramArguments arguments(argc, argv);
    return run_persedit(arguments.argc(), arguments.argv(), stdout, stderr);
}
