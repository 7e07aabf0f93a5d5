// Windows names its first two serial ports as DOS did.
#include "link/port_naming.h"

#include "link/port.h"

namespace {

constexpr const char* DEFAULT_DEVICES[] = {"COM1", "COM2"};

}  // namespace

std::string default_port_device(ComPort port) { return DEFAULT_DEVICES[device_index(port)]; }
