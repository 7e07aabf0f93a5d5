/*
 * Passes the process's arguments to run_radioread through run_on_this_host and returns its status.
 */
#include "radioread/reading_run.h"
#include "tool/tool_host.h"

int main(int argc, char** argv) { return run_on_this_host(argc, argv, run_radioread); }
