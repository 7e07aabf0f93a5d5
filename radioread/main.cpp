#include "link/posix_port.h"
#include "radioread/reading_run.h"

int main(int argc, char** argv) {
    use_port_driver(&posix_port_driver);
    return run_radioread(argc, argv, ToolEnvironment{});
}
