/*
 * Gives a run on Windows its WindowsPorts driver, over its cleanups.
 */
#include "desk/host_ports.h"

#include "link/windows_port.h"

std::unique_ptr<PortDriver> host_port_driver(RunCleanups& cleanups) { return std::make_unique<WindowsPorts>(cleanups); }
