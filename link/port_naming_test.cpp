#include "link/port_naming.h"

#include <gtest/gtest.h>

#include "tests/environment_variable.h"

namespace {

// Each case starts and ends with neither variable set.
class PortNaming : public ::testing::Test {
protected:
    void SetUp() override { TearDown(); }
    void TearDown() override {
        set_environment_variable("RADIO_COM1", nullptr);
        set_environment_variable("RADIO_COM2", nullptr);
    }
};

TEST_F(PortNaming, EachPortTakesItsOwnVariableElseThisPlatformsDefault) {
    const std::string defaults[] = {default_port_device(ComPort::com1), default_port_device(ComPort::com2)};
    EXPECT_NE(defaults[0], defaults[1]);
    EXPECT_EQ(configured_port_device(ComPort::com1), defaults[0]);
    EXPECT_EQ(configured_port_device(ComPort::com2), defaults[1]);
    EXPECT_FALSE(port_device_configured(ComPort::com2));
    EXPECT_EQ(configured_port_origin(ComPort::com2), "RADIO_COM2 is not set: the default");

    set_environment_variable("RADIO_COM2", "/dev/ttyUSB0");
    EXPECT_EQ(configured_port_device(ComPort::com2), "/dev/ttyUSB0");
    EXPECT_TRUE(port_device_configured(ComPort::com2));
    EXPECT_EQ(configured_port_origin(ComPort::com2), "RADIO_COM2 names it");
    EXPECT_EQ(configured_port_device(ComPort::com1), defaults[0]);
    EXPECT_FALSE(port_device_configured(ComPort::com1));
    EXPECT_EQ(configured_port_origin(ComPort::com1), "RADIO_COM1 is not set: the default");
}

}  // namespace
