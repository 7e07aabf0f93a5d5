/*
 * Picks the device name of each port: its own environment variable when that holds text, else the
 * platform's entry in a table indexed by device_index. The variable is read again at each call, so
 * a change shows at the next one.
 */
#include "link/port_naming.h"

#include <cstdlib>

#include "link/port.h"

namespace {

const char* device_variable(ComPort port) { return port == ComPort::com2 ? "RADIO_COM2" : "RADIO_COM1"; }

#ifdef _WIN32
constexpr const char* DEFAULT_DEVICES[] = {"COM1", "COM2"};
#else
constexpr const char* DEFAULT_DEVICES[] = {"/dev/ttyS0", "/dev/ttyS1"};
#endif

}  // namespace

std::string default_port_device(ComPort port) { return DEFAULT_DEVICES[device_index(port)]; }

bool port_device_configured(ComPort port) {
    const char* configured = std::getenv(device_variable(port));
    // A variable that is set but empty counts as not set.
    return configured && *configured;
}

std::string configured_port_device(ComPort port) {
    if (port_device_configured(port)) return std::getenv(device_variable(port));
    return default_port_device(port);
}

std::string configured_port_origin(ComPort port) {
    return std::string(device_variable(port)) +
           (port_device_configured(port) ? " names it" : " is not set: the default");
}
