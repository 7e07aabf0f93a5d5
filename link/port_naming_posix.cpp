// A POSIX host's first two serial ports, as Linux names the 8250 UARTs.
#include "link/port_naming.h"

#include "link/port.h"

namespace {

constexpr const char* DEFAULT_DEVICES[] = {"/dev/ttyS0", "/dev/ttyS1"};

}  // namespace

std::string default_port_device(ComPort port) { return DEFAULT_DEVICES[device_index(port)]; }
