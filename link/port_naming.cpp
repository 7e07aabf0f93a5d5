#include "link/port_naming.h"

#include <cstdlib>

namespace {

const char* device_variable(ComPort port) { return port == ComPort::com2 ? "RADIO_COM2" : "RADIO_COM1"; }

}  // namespace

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
