#include "link/posix_port.h"
#include "radioread/reading_run.h"

int main(int argc, char** argv) {
    PosixPorts ports;
    return run_radioread(argc, argv, environment_over(posix_port_driver, &ports));
}
