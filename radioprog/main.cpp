#include "link/posix_port.h"
#include "radioprog/programming_run.h"

int main(int argc, char** argv) {
    PosixPorts ports;
    ToolEnvironment env;
    env.port_driver = &posix_port_driver;
    env.port_state = &ports;
    return run_radioprog(argc, argv, env);
}
