#include "tool/tool_environment.h"

#include "tool/run_log.h"

ToolEnvironment environment_over(PortDriver& port, Screen& screen, RunCleanups& cleanups) {
    ToolEnvironment env;
    env.port = &port;
    env.screen = &screen;
    env.cleanups = &cleanups;
    env.run_log_path = default_run_log_path();
    return env;
}
