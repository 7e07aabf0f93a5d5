/*
 * Runs radioprog over POSIX serial ports, which must outlive the run.
 */
#include "link/posix_port.h"
#include "radioprog/programming_run.h"

int main(int argc, char** argv) {
    PosixPorts ports;
    return run_radioprog(argc, argv, environment_over(posix_port_driver, &ports));
}
