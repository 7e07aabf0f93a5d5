#include "tests/stop_signal.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

void deliver_stop_signal() { ::kill(::getpid(), SIGTERM); }

bool ended_by_stop_signal(int exit_status) { return WIFSIGNALED(exit_status) && WTERMSIG(exit_status) == SIGTERM; }
