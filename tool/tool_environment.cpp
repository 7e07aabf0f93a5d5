/*
 * Fills a run's environment with borrowed pointers that must outlive it; today stays null, so the
 * date stamp is the local date.
 */
#include "tool/tool_environment.h"

#include "tool/date_stamp.h"
#include "tool/run_log.h"

ToolEnvironment environment_over(PortDriver& port, Screen& screen, RunCleanups& cleanups) {
    ToolEnvironment env;
    env.port = &port;
    env.screen = &screen;
    env.cleanups = &cleanups;
    env.run_log_path = default_run_log_path();
    return env;
}

std::string date_stamp_of(const ToolEnvironment& env) { return env.today ? env.today() : local_date_stamp(); }
