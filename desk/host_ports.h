// The serial driver of this host for one radio run of the desk, over that
// run's cleanups; one implementation per platform.
#pragma once

#include <memory>

#include "common/run_cleanup.h"
#include "link/port.h"

std::unique_ptr<PortDriver> host_port_driver(RunCleanups& cleanups);
