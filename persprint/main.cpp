#include <csignal>
#include <cstdio>

#include "persprint/report_run.h"

int main(int argc, char** argv) {
    // A closed pipe is reported as a write error instead of ending the program silently.
    std::signal(SIGPIPE, SIG_IGN);
    return run_persprint(argc, argv, stdout, stderr);
}
