#include "link/port_naming.h"

#include <gtest/gtest.h>

namespace {

TEST(PortNamingWindows, TheDefaultsAreCom1AndCom2) {
    EXPECT_EQ(default_port_device(ComPort::com1), "COM1");
    EXPECT_EQ(default_port_device(ComPort::com2), "COM2");
}

}  // namespace
