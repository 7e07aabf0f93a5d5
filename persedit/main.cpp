#include "common/signal_wait.h"
#include "persedit/persedit_run.h"

int main(int argc, char** argv) {
    // A closed pipe or the file-size limit is reported as a write error
    // instead of ending the program silently.
    ignore_write_signals();
    return run_persedit(argc, argv, stdout, stderr);
}
