#include "tool/tool_environment.h"

#include "tool/date_stamp.h"
#include "tool/run_log.h"

ToolEnvironment environment_over(const PortDriver& driver, void* driver_state, Screen& screen, RunCleanups& cleanups) {
    ToolEnvironment env;
    env.port_driver = &driver;
    env.port_state = driver_state;
    env.screen = &screen;
    env.cleanups = &cleanups;
    env.run_log_path = default_run_log_path();
    return env;
}

std::string date_stamp_of(const ToolEnvironment& env) { return env.today ? env.today() : local_date_stamp(); }
