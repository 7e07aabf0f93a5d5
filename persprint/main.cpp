#include <cstdio>

#include "common/signal_wait.h"
#include "persprint/report_run.h"

int main(int argc, char** argv) {
    // A closed pipe or the file-size limit is reported as a write error
    // instead of ending the program silently.
    ignore_write_signals();
    return run_persprint(argc, argv, stdout, stderr);
}
