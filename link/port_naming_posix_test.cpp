#include "link/port_naming.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

TEST(PortNamingPosix, TheDefaultsAreTheFirstTwoUartsAndAnEmptyVariableNamesNothing) {
    EXPECT_EQ(default_port_device(ComPort::com1), "/dev/ttyS0");
    EXPECT_EQ(default_port_device(ComPort::com2), "/dev/ttyS1");
    ::setenv("RADIO_COM1", "", 1);  // only POSIX keeps a variable that is empty
    EXPECT_FALSE(port_device_configured(ComPort::com1));
    EXPECT_EQ(configured_port_device(ComPort::com1), "/dev/ttyS0");
    ::unsetenv("RADIO_COM1");
}

}  // namespace
